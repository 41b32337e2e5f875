/*
 * Builds the sheets of the keyword screen, the app search panel and the competitor screen, and
 * runs the import and export of keyword files. keywordSheets bundles the openers into the set of
 * callbacks that the keyword screen uses to present its sheets. Most sheets get a model made for
 * them, which becomes their child and so lives as long as they do. Import and export run through
 * callbacks and signals, with file choosers, alerts and file reading taken from the two shared
 * tables prompts() and importReading(). The callbacks keep references to the environment or the
 * keyword screen, so both must outlive the sheets that use them.
 */
#include "app/shell/HostedSheetsView.hpp"

#include <QMessageBox>

#include <unordered_set>

#include "app/design/AppIconSource.hpp"
#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/ImportPreviewSheet.hpp"
#include "app/keywords/KeywordExport.hpp"
#include "app/keywords/KeywordFileDialog.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "app/keywords/KeywordFileReadingSheet.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/KeywordSuggestionsSheet.hpp"
#include "app/library/AppSearchPanel.hpp"
#include "app/library/CompetitorView.hpp"
#include "app/library/CopyKeywordsModel.hpp"
#include "app/library/CopyKeywordsSheet.hpp"
#include "app/context/MigrationSource.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"
#include "app/shell/AppEnvironment.hpp"

namespace kestravo::HostedSheets {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// Own apps come first, then competitors, so two own apps and three competitors give a list of
// five. The own apps are copied before the rest is appended, which leaves the sidebar's list
// untouched. Duplicates are not removed.
std::vector<StoreApp> libraryApps(AppEnvironment& env) {
    std::vector<StoreApp> apps = env.sidebar().ownApps();
    const auto& competitors = env.sidebar().competitorApps();
    apps.insert(apps.end(), competitors.begin(), competitors.end());
    return apps;
}

// Serves both copying and migrating. The map assigns keyword ids to each market: a copy passes a
// single market, while a migration passes the whole map of its source. The mode is handed to the
// model and also decides the sheet's object name.
QDialog* copySheet(AppEnvironment& env, const StoreApp& source,
                   std::map<std::string, std::vector<std::int64_t>> keywordsByMarket, CopyKeywordsModel::Mode mode,
                   QWidget* parent) {
    CopyKeywordsModel::Library library;
    library.apps = libraryApps(env);
    // The model reaches the sidebar and the selection only through these two callbacks. Removal
    // takes a completion callback, so code that depends on the app being gone belongs in it, not
    // after the call.
    library.removeApp = [&env](const StoreApp& app, std::function<void()> done) {
        env.sidebar().removeApp(app, std::move(done));
    };
    library.select = [&env](AppID id) { env.setSelectedAppID(id); };
    auto* model =
        new CopyKeywordsModel({env.container(), env.nowProvider(), &env.scheduler(), &env.jobs(), &env},
                              std::move(library), source, std::move(keywordsByMarket), mode, env.selectedCountry());
    auto* sheet = new CopyKeywordsSheet(*model, parent);
    model->setParent(sheet);
    sheet->setObjectName(mode == CopyKeywordsModel::Mode::copy ? QStringLiteral("copyKeywordsSheet")
                                                               : QStringLiteral("migrateKeywordsSheet"));
    return sheet;
}

QDialog* pickerSheet(AppEnvironment& env, KeywordScreenModel& screen, const PickerRequest& request, QWidget* parent) {
    auto* model = new KeywordPickerModel();
    model->setMinPopularity(static_cast<int>(request.minPopularity));
    auto* sheet = new KeywordPickerSheet(
        request.title(), request.subtitle(), *model,
        [&screen](std::vector<std::string> terms, std::function<void()> done) {
            screen.addPickedKeywords(terms, std::move(done));
        },
        nullptr, parent);
    model->setParent(sheet);
    sheet->setObjectName(QStringLiteral("keywordPickerSheet"));
    // A request either brings a gather source, which finds the candidates first, or a ready list
    // of candidates that goes straight to evaluation. Both start last, when the sheet already
    // holds the model and owns it.
    if (request.gather) {
        model->startGathering(request.gather, screen.marketKey(), env.selectedAppID(), env.container().lookup());
    } else {
        model->startEvaluation(request.candidates, screen.marketKey(), env.selectedAppID(), env.container().lookup());
    }
    return sheet;
}

QDialog* importPreviewSheet(AppEnvironment& env, const ImportRequest& request, QWidget* parent) {
    ImportPreviewModel::Engine engine{
        env.container(), &env.scheduler(), &env.jobs(), &env,
        [&env](std::vector<std::string> names) { env.keywords().setAllTags(std::move(names)); }};
    auto* model = new ImportPreviewModel(std::move(engine), request.fileName, request.keywords, request.appId,
                                         env.selectedCountry(), env.selectedPlatform());
    auto* sheet = new ImportPreviewSheet(*model, parent);
    model->setParent(sheet);
    sheet->setObjectName(QStringLiteral("importPreviewSheet"));
    return sheet;
}

// Chooses a file, reads it in the background and presents what it holds as the import preview;
// a file that cannot be read ends in the alert. A read that takes a while shows the reading sheet,
// whose Cancel drops it; the reader goes with the sheet and never waits for the file system.
void importFile(KeywordScreenModel& screen, QWidget* parent) {
    // The app is fixed before the file dialog opens. If the user selects another app while the
    // file is being read, the keywords still go to the app the import was started for.
    const auto app = screen.context().selectedAppID();
    if (!app) return;
    const auto file = prompts().chooseImportFile(parent);
    if (!file) return;
    auto* sheet = new KeywordFileReadingSheet(qtext(file->filename().string()), parent);
    sheet->setObjectName(QStringLiteral("keywordFileReadingSheet"));
    auto* reader = new KeywordFileReader(sheet, importReading().readText);
    QObject::connect(sheet, &QDialog::rejected, sheet, [sheet, reader] {
        // Deleting the reader at once, before the sheet finishes, keeps a late result from
        // reaching a cancelled import. The reader is a child of the sheet, and deleting a child
        // takes it off its parent's list, so the sheet does not delete it again.
        delete reader;
        sheet->finish();
    });
    // Each outcome finishes the reading sheet before it presents the next thing, so the preview or
    // the alert does not appear on top of it.
    reader->start(
        *file, screen.keywords().allTags(),
        [&screen, sheet, app = *app](KeywordFile read) {
            sheet->finish();
            screen.setImporting(ImportRequest{std::move(read.fileName), std::move(read.keywords), app});
        },
        [parent, sheet](const std::string& message) {
            sheet->finish();
            prompts().alert(parent, QString::fromUtf8(KeywordFileReader::kFailureTitle), qtext(message));
        });
    // With the default delay of 500 ms, a file read in 40 ms goes straight to its preview and the
    // reading sheet is not seen.
    sheet->openAfter(importReading().sheetDelay);
}

// Gathers the rows, asks where the file goes and writes it whole; a failure ends in the alert.
void exportKeywords(AppEnvironment& env, KeywordScreenModel& screen, bool allStores, QWidget* parent) {
    const auto& app = screen.selectedStoreApp();
    // Without a selected app that also has its store details there is nothing to export, and the
    // call ends silently.
    if (!env.selectedAppID() || !app) return;
    // The exporter works across several signals, so it cannot be a local variable. It is released
    // on each of three endings: the file dialog is cancelled, the file is written or the export
    // fails. If the parent goes first, it takes the exporter along.
    auto* exporter = new KeywordExport(env.container(), parent);
    QObject::connect(exporter, &KeywordExport::prepared, parent, [exporter, parent] {
        const auto file = prompts().chooseExportFile(parent, qtext(exporter->proposedFileName()));
        if (file) {
            exporter->write(*file);
        } else {
            // The exporter is still emitting its signal here, so it is deleted later from the
            // event loop instead of directly.
            exporter->deleteLater();
        }
    });
    QObject::connect(exporter, &KeywordExport::written, exporter, &QObject::deleteLater);
    QObject::connect(exporter, &KeywordExport::failed, parent, [exporter, parent] {
        // The message is read from the exporter, so the alert has to come before its release. A
        // missing message shows as empty text.
        prompts().alert(parent, QStringLiteral(u"Can\u2019t Export Keywords"),
                        qtext(exporter->errorMessage().value_or("")));
        exporter->deleteLater();
    });
    // Called after the connections are in place, so no signal from the preparation can be missed.
    exporter->prepare(allStores, *app, screen.marketKey(), screen.table().visibleRows());
}

}

ModalPrompts& prompts() {
    // One table for the whole program, created on first use. It is returned as a changeable
    // reference, so replacing an entry affects each later import and export. The entries are
    // filled by position: import chooser, export chooser, alert.
    static ModalPrompts prompts{
        &KeywordFileDialog::chooseImportFile,
        &KeywordFileDialog::chooseExportFile,
        [](QWidget* parent, const QString& title, const QString& message) {
            QMessageBox::warning(parent, title, message);
        },
    };
    return prompts;
}

ImportReading& importReading() {
    // Reading and parsing a local file of the largest size takes well under this.
    static ImportReading reading{&KeywordCSV::readImportFile, std::chrono::milliseconds(500)};
    return reading;
}

KeywordsView::Sheets keywordSheets(AppEnvironment& env) {
    KeywordsView::Sheets sheets;
    sheets.suggestions = &makeKeywordSuggestionsSheet;
    sheets.picker = [&env](KeywordScreenModel& screen, const PickerRequest& request, QWidget* parent) {
        return pickerSheet(env, screen, request, parent);
    };
    sheets.copy = [&env](KeywordScreenModel&, const CopyRequest& request, QWidget* parent) {
        // The request covers one market, so the map gets a single entry: market M with ids {4, 9}
        // becomes {M: {4, 9}}.
        return copySheet(env, request.app, {{request.market, request.keywordIds}}, CopyKeywordsModel::Mode::copy,
                         parent);
    };
    sheets.importPreview = [&env](KeywordScreenModel&, const ImportRequest& request, QWidget* parent) {
        return importPreviewSheet(env, request, parent);
    };
    // This opener needs no environment, because it gets the selected app and the tags from the
    // screen; it can be assigned directly, without a capturing lambda.
    sheets.importFile = &importFile;
    sheets.exportKeywords = [&env](KeywordScreenModel& screen, bool allStores, QWidget* parent) {
        exportKeywords(env, screen, allStores, parent);
    };
    return sheets;
}

QDialog* makeMigrationSheet(AppEnvironment& env, const MigrationSource& source, QWidget* parent) {
    return copySheet(env, source.app, source.keywords, CopyKeywordsModel::Mode::migrate, parent);
}

QDialog* makeAppSearchPanel(AppEnvironment& env, QWidget* parent) {
    AppSearchPanel::Library library;
    library.addApp = [&env](const std::string& reference, const std::string& country, bool isOwn,
                            StorePlatform platform, std::function<void(std::optional<AppID>)> done) {
        env.sidebar().addApp(reference, country, isOwn, platform, std::move(done));
    };
    library.addKeywords = [&env](std::vector<std::string> terms, std::function<void()> done) {
        const auto app = env.selectedAppID();
        // The completion callback runs even when there is nothing to add, so the panel is not left
        // waiting for an answer.
        if (!app || terms.empty()) {
            done();
            return;
        }
        std::string text;
        // Joins the terms with commas into the single text that addKeywords takes: "chess", "go"
        // and "bridge" become "chess,go,bridge". The first term gets no comma because the text is
        // still empty.
        for (const auto& term : terms) text += (text.empty() ? "" : ",") + term;
        env.keywords().addKeywords(std::move(text), *app, env.selectedMarketKey(), std::move(done));
    };
    auto* icons = AppIconSource::overHttp(env.container().httpClient(), env.iconCache(), nullptr);
    auto* panel = new AppSearchPanel(env.appSearch(), env.container(), std::move(library), icons, parent);
    icons->setParent(panel);
    panel->setObjectName(QStringLiteral("appSearchSheet"));
    std::unordered_set<AppID> tracked;
    // The set holds each app id once, even if an app is both an own app and a competitor. It is a
    // snapshot: apps added while the panel is open do not enter this set.
    for (const auto& app : libraryApps(env)) tracked.insert(app.id);
    panel->open({env.selectedCountry(), env.selectedPlatform(), std::move(tracked)});
    return panel;
}

QWidget* makeCompetitorView(AppEnvironment& env, QWidget* parent) {
    auto* view = new CompetitorView(env.competitor(), parent);
    const auto followCompetitors = [view, &env] { view->setCompetitors(env.sidebar().competitorApps()); };
    const auto followSelection = [view, &env] { view->setSelection(env.selectedAppID(), env.selectedMarketKey()); };
    QObject::connect(&env.sidebar(), &SidebarViewModel::competitorAppsChanged, view, followCompetitors);
    // The market key is read again inside the callback, so changes of app, country and platform
    // can share it.
    for (const auto changed : {&AppEnvironment::selectedAppIDChanged, &AppEnvironment::selectedCountryChanged,
                               &AppEnvironment::selectedPlatformChanged}) {
        QObject::connect(&env, changed, view, followSelection);
    }
    // The screen only raises the flag; presenting the sheet for adding an app is left to the
    // window.
    QObject::connect(view, &CompetitorView::addCompetitorRequested, &env, [&env] { env.setShowingAddApp(true); });
    // Fills the new view by hand, since the connections above report only later changes.
    followCompetitors();
    followSelection();
    return view;
}

}
