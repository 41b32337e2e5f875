#pragma once

// What the main window shows around its screens: the chosen section (the one thing it keeps),
// its title and subtitle, which toolbar items apply, and whether the inspector column is open.
// Everything else is the environment's.

#include <QObject>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestravo {

class AppEnvironment;

enum class MainTab { keywords, explorer, optimizer, ratings, competitors };

inline constexpr std::array<MainTab, 5> kMainTabs{MainTab::keywords, MainTab::explorer, MainTab::optimizer,
                                                  MainTab::ratings, MainTab::competitors};
// "keywords", …; the section's identity.
std::string_view rawValue(MainTab tab);
std::optional<MainTab> mainTabFromRawValue(std::string_view raw);
// "Keywords", …; what the section picker shows.
std::string_view title(MainTab tab);

class MainWindowModel : public QObject {
    Q_OBJECT

public:
    static inline const std::string kProductName = "Kestravo";

    explicit MainWindowModel(AppEnvironment& env, QObject* parent = nullptr);

    MainTab tab() const { return tab_; }
    void setTab(MainTab tab);

    // The selected app's name, else "Kestravo".
    std::string title() const;
    // "<developer> · <storefront label>" for a known selected app, else empty.
    std::string subtitle() const;
    // The window's market: the storefront with the selected app's platform, as a label.
    std::string storefrontLabel() const;

    // The section picker, the market button and the refresh button: only with an app selected.
    bool showsAppControls() const;
    // "🇺🇸 US": the flag and the bare storefront code, whatever the platform.
    std::string marketButtonLabel() const;
    std::string marketHelp() const;

    // The inspector column: open only in Keywords with an app selected and the flag set.
    bool showsInspectorToggle() const;
    bool inspectorPresented() const;
    // The column being closed or opened by the user stores its state in the environment's flag.
    void setInspectorPresented(bool presented);
    void toggleInspector();
    std::string inspectorToggleHelp() const;

Q_SIGNALS:
    void tabChanged();
    // Title or subtitle.
    void headerChanged();
    // Which toolbar items show, or what they say.
    void toolbarChanged();
    void inspectorPresentedChanged();

private:
    AppEnvironment& env_;
    MainTab tab_ = MainTab::keywords;
};

}
