#include "app/shell/HostedScreensView.hpp"

#include "app/appleads/AppleAdsSettingsView.hpp"
#include "app/keywords/KeywordsView.hpp"
#include "app/library/AddAppSheet.hpp"
#include "app/library/SidebarView.hpp"
#include "app/pickers/StorePickerModel.hpp"
#include "app/optimizer/OptimizerView.hpp"
#include "app/pickers/StorePickerSheet.hpp"
#include "app/ratings/RatingsView.hpp"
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

}

namespace HostedScreens {

QWidget* makeSidebar(AppEnvironment& env, QWidget* parent) { return new SidebarView(env, nullptr, parent); }

QWidget* makeSection(MainTab tab, AppEnvironment& env, QWidget* parent) {
    const QString objectName =
        QString::fromUtf8(rawValue(tab).data(), qsizetype(rawValue(tab).size())) + QStringLiteral("Section");
    if (tab == MainTab::keywords) return new KeywordsView(env, HostedSheets::keywordSheets(env), parent);
    QWidget* section = nullptr;
    if (tab == MainTab::optimizer) {
        section = new OptimizerView(env.optimizer(), parent);
    } else if (tab == MainTab::competitors) {
        section = HostedSheets::makeCompetitorView(env, parent);
    } else if (tab == MainTab::ratings) {
        auto* view = new RatingsView(env.ratings(), parent);
        view->setSelectedApp(env.selectedAppID());
        QObject::connect(&env, &AppEnvironment::selectedAppIDChanged, view,
                         [view, &env] { view->setSelectedApp(env.selectedAppID()); });
        section = view;
    } else {
        const QString name = QString::fromUtf8(title(tab).data(), qsizetype(title(tab).size()));
        return emptyState(objectName, QStringLiteral("chart.line.uptrend.xyaxis"), name,
                          QStringLiteral("This screen is not available yet."), parent);
    }
    section->setObjectName(objectName);
    return section;
}

QWidget* makeInspector(AppEnvironment&, QWidget* parent) {
    return emptyState(QStringLiteral("inspectorPlaceholder"), QStringLiteral("magnifyingglass"),
                      QStringLiteral("No Keyword Selected"), QStringLiteral("Select a keyword to see its details."),
                      parent);
}

QDialog* makeAddAppSheet(AppEnvironment& env, QWidget* parent) { return new AddAppSheet(env, parent); }

QDialog* makeAppSearchSheet(AppEnvironment& env, QWidget* parent) {
    return HostedSheets::makeAppSearchPanel(env, parent);
}

QDialog* makeStorePickerSheet(AppEnvironment& env, QWidget* parent) {
    auto* model =
        new StorePickerModel(env.container(), env.selectedAppID(), env.selectedCountry(), env.selectedPlatform());
    auto* sheet = new StorePickerSheet(*model, parent);
    sheet->setObjectName(QStringLiteral("storePickerSheet"));
    model->setParent(sheet);
    QObject::connect(model, &StorePickerModel::chosen, sheet,
                     [&env](const QString& code) { env.setSelectedCountry(code.toStdString()); });
    return sheet;
}

QWidget* makeAppleAdsSettings(AppEnvironment& env, QWidget* parent) {
    return new AppleAdsSettingsView(env.appleAdsSettings(), parent);
}

} // namespace HostedScreens

}
