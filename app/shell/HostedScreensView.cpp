/*
 * Builds the widgets and dialogs that the windows host and ties them to the shared AppEnvironment.
 * Each factory takes its view models from the environment, passes in the current selection where
 * the screen needs it, and connects signals so that later changes reach the screen. Those
 * connections use a receiving object as context, so they end when that object is destroyed.
 * Helpers made for a single view, such as icon sources and the store picker's model, are handed to
 * that view as children. The callbacks hold the environment by reference, so it must outlive what
 * is built here.
 */
#include "app/shell/HostedScreensView.hpp"

#include <algorithm>
#include <functional>
#include <optional>

#include "app/appleads/AppleAdsSettingsView.hpp"
#include "app/design/AppIconSource.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/keywords/KeywordsView.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/library/AddAppSheet.hpp"
#include "app/library/SidebarView.hpp"
#include "app/optimizer/OptimizerView.hpp"
#include "app/pickers/StorePickerModel.hpp"
#include "app/pickers/StorePickerSheet.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "app/ratings/RatingsView.hpp"
#include "app/research/ExplorerView.hpp"
#include "app/research/KeywordInspectorView.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/HostedSheetsView.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

QWidget* emptyState(const QString& objectName, const QString& symbol, const QString& title, const QString& message,
                    QWidget* parent) {
    auto* view = new PalvenorEmptyState(symbol, title, message, nullptr, parent);
    view->setObjectName(objectName);
    return view;
}

// The window's selection as the research screens take it.
ResearchSelection researchSelection(const AppEnvironment& env) {
    ResearchSelection selection;
    selection.appId = env.selectedAppID();
    selection.keywordId = env.selectedKeywordId();
    selection.country = env.selectedCountry();
    selection.platform = env.selectedPlatform();
    return selection;
}

// Calls `follow` now and whenever the selected app, storefront, platform or keyword changes.
void followSelection(AppEnvironment& env, QObject* context, const std::function<void()>& follow) {
    // The four signals can share one list because their member pointers have the same type. A
    // change that touches two of them, such as app and keyword, runs the callback once for each
    // signal, so it must be harmless to repeat.
    for (auto signal : {&AppEnvironment::selectedAppIDChanged, &AppEnvironment::selectedCountryChanged,
                        &AppEnvironment::selectedPlatformChanged, &AppEnvironment::selectedKeywordIdChanged}) {
        QObject::connect(&env, signal, context, follow);
    }
    // Signals report only later changes, so this first call gives the new view the selection that
    // already exists.
    follow();
}

// The keyword table's row of the selected keyword.
std::optional<TrackedKeywordRow> selectedRow(AppEnvironment& env) {
    // The result is empty both when no keyword is selected and when the selected one has no row in
    // the table. A found row is returned as a copy, so callers must ask again after the table
    // changes.
    const auto& keyword = env.selectedKeywordId();
    if (!keyword) return std::nullopt;
    for (const auto& row : env.keywords().rows()) {
        if (row.keywordId == *keyword) return row;
    }
    return std::nullopt;
}

QWidget* makeExplorer(AppEnvironment& env, QWidget* parent) {
    auto* view = new ExplorerView(env.explorer(), parent);
    followSelection(env, view, [&env, view] { view->setSelection(researchSelection(env)); });
    return view;
}

}

namespace HostedScreens {

QWidget* makeSidebar(AppEnvironment& env, QWidget* parent) {
    // The view's constructor needs the icon source, so the source is created first without a
    // parent and handed to the view afterwards, which then deletes it.
    auto* icons = AppIconSource::overHttp(env.container().httpClient(), env.iconCache(), nullptr);
    auto* view = new SidebarView(env, env.sidebar(), icons, parent);
    icons->setParent(view);
    // The ratings screen shows the selected app: another app's deleted history changes nothing there.
    QObject::connect(view, &SidebarView::ratingsHistoryDeleted, &env.ratings(), [&env](AppID id) {
        // Reloads only for the app on display: with app 7 selected, deleting the history of app 9
        // does nothing here.
        if (env.selectedAppID() == id) env.ratings().load(id);
    });
    return view;
}

QWidget* makeSection(MainTab tab, AppEnvironment& env, QWidget* parent) {
    // The raw value is converted by pointer and length, so it need not end in a null character.
    const QString objectName =
        QString::fromUtf8(rawValue(tab).data(), qsizetype(rawValue(tab).size())) + QStringLiteral("Section");
    if (tab == MainTab::keywords) {
        auto* icons = AppIconSource::overHttp(env.container().httpClient(), env.iconCache(), nullptr);
        auto* view =
            new KeywordsView(env, env.keywords(), env.discovery(), icons, HostedSheets::keywordSheets(env), parent);
        icons->setParent(view);
        return view;
    }
    QWidget* section = nullptr;
    if (tab == MainTab::optimizer) {
        section = new OptimizerView(env.optimizer(), parent);
    } else if (tab == MainTab::explorer) {
        section = makeExplorer(env, parent);
    } else if (tab == MainTab::competitors) {
        section = HostedSheets::makeCompetitorView(env, parent);
    } else if (tab == MainTab::ratings) {
        auto* view = new RatingsView(env.ratings(), parent);
        // The selected app is set once by hand, since the connection below reports only later
        // changes.
        view->setSelectedApp(env.selectedAppID());
        QObject::connect(&env, &AppEnvironment::selectedAppIDChanged, view,
                         [view, &env] { view->setSelectedApp(env.selectedAppID()); });
        section = view;
    } else {
        // A tab without a branch above ends up here, so a newly added tab shows this placeholder
        // until it gets its own branch. The placeholder is named by emptyState and returns before
        // the shared naming below.
        const QString name = QString::fromUtf8(title(tab).data(), qsizetype(title(tab).size()));
        return emptyState(objectName, QStringLiteral("chart.line.uptrend.xyaxis"), name,
                          QStringLiteral("This screen is not available yet."), parent);
    }
    section->setObjectName(objectName);
    return section;
}

QWidget* makeInspector(AppEnvironment& env, QWidget* parent) {
    auto* icons = AppIconSource::overHttp(env.container().httpClient(), env.iconCache(), nullptr);
    auto* view = new KeywordInspectorView(env.inspector(), env.applePopularity(), icons, env.minuteTick(), parent);
    icons->setParent(view);
    // Captured by value in the connections below, because they outlive this local variable; the
    // copies hold just the view pointer and the environment reference.
    const auto showRow = [&env, view] { view->setSelectedRow(selectedRow(env)); };
    followSelection(env, view, [&env, view, showRow] {
        view->setSelection(researchSelection(env));
        showRow();
    });
    // The inspector holds a row handed to it, not a live link to the table, so the row is looked
    // up again when the table's rows change even though the selection has not.
    QObject::connect(&env.keywords(), &KeywordsViewModel::rowsChanged, view, showRow);
    QObject::connect(&env.keywords(), &KeywordsViewModel::rowsUpdated, view,
                     [&env, showRow](const std::vector<std::int64_t>& keywordIds) {
                         const auto& shown = env.selectedKeywordId();
                         // An update that leaves out the selected keyword is ignored: with 9
                         // selected, an update of {4, 9} passes the row on again, while {4} does
                         // nothing.
                         if (shown && std::ranges::find(keywordIds, *shown) != keywordIds.end()) showRow();
                     });
    return view;
}

QDialog* makeAddAppSheet(AppEnvironment& env, QWidget* parent) { return new AddAppSheet(env, env.sidebar(), parent); }

QDialog* makeAppSearchSheet(AppEnvironment& env, QWidget* parent) {
    return HostedSheets::makeAppSearchPanel(env, parent);
}

QDialog* makeStorePickerSheet(AppEnvironment& env, QWidget* parent) {
    // The model starts from the app, country and platform selected when the sheet is made. It is
    // created before the sheet, which takes it by reference, and becomes the sheet's child
    // afterwards.
    auto* model =
        new StorePickerModel(env.container(), env.selectedAppID(), env.selectedCountry(), env.selectedPlatform());
    auto* sheet = new StorePickerSheet(*model, parent);
    sheet->setObjectName(QStringLiteral("storePickerSheet"));
    model->setParent(sheet);
    // The chosen code goes into the environment, not directly to any screen; screens that follow
    // the selection learn of it from there.
    QObject::connect(model, &StorePickerModel::chosen, sheet,
                     [&env](const QString& code) { env.setSelectedCountry(code.toStdString()); });
    return sheet;
}

QWidget* makeAppleAdsSettings(AppEnvironment& env, QWidget* parent) {
    return new AppleAdsSettingsView(env.appleAdsSettings(), parent);
}

} // namespace HostedScreens

}
