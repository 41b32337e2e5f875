#pragma once

// The main window: the sidebar column, the selected app's section (the welcome view while none is
// selected) under the refresh and storage banners, the toolbar, the inspector column in Keywords,
// and the sheets that the environment's flags and requests ask for. It keeps only the chosen section; all the
// rest it reads from and writes to the environment.

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

#include "models/AppID.hpp"

class QSplitter;
class QVBoxLayout;

namespace kestravo {

class AppEnvironment;
class InlineBanner;
class MainToolbarView;
class MainWindowModel;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{1040, 640};
    static constexpr int kSidebarMinimum = 210, kSidebarIdeal = 240, kSidebarMaximum = 320;
    static constexpr int kInspectorMinimum = 340, kInspectorIdeal = 400, kInspectorMaximum = 560;
    static constexpr QSize kFirstSize{1280, 800};

    // The size the window opens at on a screen with this free area: its first size where that
    // fits, else the free area, never below the minimum.
    static QSize firstSize(const QSize& freeArea);

    // `openSettings` opens the settings window, from the menu.
    MainWindow(AppEnvironment& env, std::function<void()> openSettings, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowModel& model() const { return *model_; }
    MainToolbarView* toolbar() const { return toolbar_; }
    // The section or the welcome view now shown.
    QWidget* content() const;
    QWidget* inspectorColumn() const;
    QDialog* openSheet(int index) const { return sheets_[std::size_t(index)]; }

private:
    struct SheetFlag;
    class ScreenHost;

    void buildMenus(std::function<void()> openSettings);
    QWidget* buildDetail();
    void refreshTitle();
    void replaceContent();
    // The selected app's section, or the welcome view while none is selected.
    QWidget* makeContent(QWidget* parent);
    void refreshInspector();
    void refreshBanners();
    void presentSheet(const SheetFlag& flag, std::size_t index);
    void presentMigration();
    void showAbout();

    AppEnvironment& env_;
    MainWindowModel* model_;
    MainToolbarView* toolbar_;
    QSplitter* split_;
    QVBoxLayout* detailLayout_;
    InlineBanner* storageBanner_;
    InlineBanner* refreshBanner_;
    ScreenHost* content_ = nullptr;
    bool contentShowsApp_ = false;
    ScreenHost* inspector_;
    std::array<QPointer<QDialog>, 3> sheets_;
    QPointer<QDialog> migrationSheet_;
    std::optional<AppID> migrationShownFor_;
    QPointer<QWidget> about_;
};

}
