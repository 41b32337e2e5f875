/*
 * Derives what surrounds the main window's sections from the environment plus one stored value,
 * the chosen tab. The getters work out their answer on each call, so a listener reads them again
 * when a signal arrives. The constructor turns the environment's change signals into this model's
 * own. The inspector setters write only to the environment's flag and leave the signalling to its
 * change signal.
 */
#include "app/shell/MainWindowModel.hpp"

#include "app/format/DisplayFormat.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"

namespace kestravo {

namespace {

struct TabNames {
    MainTab tab;
    std::string_view raw;
    std::string_view title;
};

// The rows must stand in the enum's order, because namesOf uses the enum value as an index:
// ratings is 3 and reads the fourth row.
constexpr std::array<TabNames, 5> kTabNames{{{MainTab::keywords, "keywords", "Keywords"},
                                             {MainTab::explorer, "explorer", "Explorer"},
                                             {MainTab::optimizer, "optimizer", "Optimizer"},
                                             {MainTab::ratings, "ratings", "Ratings"},
                                             {MainTab::competitors, "competitors", "Competitors"}}};

const TabNames& namesOf(MainTab tab) { return kTabNames[static_cast<std::size_t>(tab)]; }

}

std::string_view rawValue(MainTab tab) { return namesOf(tab).raw; }

std::string_view title(MainTab tab) { return namesOf(tab).title; }

// Matches the exact, case-sensitive text: "keywords" gives its tab, "Keywords" gives nullopt.
std::optional<MainTab> mainTabFromRawValue(std::string_view raw) {
    for (const auto& names : kTabNames) {
        if (names.raw == raw) return names.tab;
    }
    return std::nullopt;
}

MainWindowModel::MainWindowModel(AppEnvironment& env, QObject* parent) : QObject(parent), env_(env) {
    const auto header = [this] { Q_EMIT headerChanged(); };
    const auto toolbar = [this] { Q_EMIT toolbarChanged(); };
    const auto inspector = [this] { Q_EMIT inspectorPresentedChanged(); };
    // The header follows the app itself, whose name and developer it prints, while the toolbar
    // follows the app's ID, which alone decides whether the app controls show.
    connect(&env_, &AppEnvironment::selectedAppChanged, this, header);
    connect(&env_, &AppEnvironment::selectedCountryChanged, this, header);
    connect(&env_, &AppEnvironment::selectedPlatformChanged, this, header);
    connect(&env_, &AppEnvironment::selectedAppIDChanged, this, toolbar);
    connect(&env_, &AppEnvironment::selectedCountryChanged, this, toolbar);
    connect(&env_, &AppEnvironment::selectedPlatformChanged, this, toolbar);
    connect(&env_, &AppEnvironment::showingInspectorChanged, this, toolbar);
    connect(&env_, &AppEnvironment::selectedAppIDChanged, this, inspector);
    connect(&env_, &AppEnvironment::showingInspectorChanged, this, inspector);
}

void MainWindowModel::setTab(MainTab tab) {
    if (tab == tab_) return;
    tab_ = tab;
    // The toolbar and the inspector depend on the tab through showsInspectorToggle, so both are
    // told once tab_ holds the new value.
    Q_EMIT tabChanged();
    Q_EMIT toolbarChanged();
    Q_EMIT inspectorPresentedChanged();
}

std::string MainWindowModel::title() const {
    const auto& app = env_.selectedApp();
    return app ? app->name : kProductName;
}

std::string MainWindowModel::subtitle() const {
    const auto& app = env_.selectedApp();
    if (!app) return {};
    return app->developerName + " \u00b7 " + storefrontLabel();
}

std::string MainWindowModel::storefrontLabel() const {
    // The qualified name is needed: unqualified, the call would find this member function, which
    // takes no arguments.
    return kestravo::storefrontLabel(
        StoreMarket(text::lowercase(env_.selectedCountry()), env_.selectedPlatform()).key());
}

bool MainWindowModel::showsAppControls() const { return env_.selectedAppID().has_value(); }

std::string MainWindowModel::marketButtonLabel() const {
    return flagEmoji(env_.selectedCountry()) + " " + text::uppercase(env_.selectedCountry());
}

std::string MainWindowModel::marketHelp() const { return "Store: " + storefrontLabel() + " (Ctrl+L)"; }

bool MainWindowModel::showsInspectorToggle() const { return showsAppControls() && tab_ == MainTab::keywords; }

bool MainWindowModel::inspectorPresented() const { return showsInspectorToggle() && env_.showingInspector(); }

void MainWindowModel::setInspectorPresented(bool presented) { env_.setShowingInspector(presented); }

// Flips the stored flag, not what inspectorPresented returns, so outside Keywords the flag changes
// while the column stays closed.
void MainWindowModel::toggleInspector() { env_.setShowingInspector(!env_.showingInspector()); }

std::string MainWindowModel::inspectorToggleHelp() const {
    return env_.showingInspector() ? "Hide keyword details" : "Show keyword details";
}

}
