// Snapshot views can be acted on: the work a button starts runs over the snapshot world's stand-ins
// to the outcome the screen shows, and nothing leaves the process.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScopedPointer>
#include <QWidget>

#include "app/shell/AppSnapshots.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

// Opens snapshot views by name, clicks one button in each and waits until an outcome widget shows
// the expected text. makeView searches the registry from appSnapshots and hands the caller a
// widget to delete, or null when no view has the name. The table of runs names the view, button
// and outcome, and textsOf joins the label texts that are searched.
QWidget* makeView(const QString& name) {
    const palvenor::PalvenorSnapshotRegistry registry = appSnapshots();
    for (const auto& view : registry.views()) {
        if (view.name == name) return view.make();
    }
    return nullptr;
}

// Every text the widget and what it holds show.
QString textsOf(const QWidget& widget) {
    QStringList texts;
    // findChildren returns descendants only, so an outcome that is itself a label is added here.
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) texts << label->text();
    for (const auto* part : widget.findChildren<QLabel*>()) texts << part->text();
    return texts.join(QLatin1Char(' '));
}

struct ButtonRun {
    const char* view;
    const char* button;
    const char* outcome;
    const char* says;
};

TEST(SnapshotStandIns, AButtonsWorkRunsToWhatTheScreenSays) {
    const ButtonRun runs[] = {
        {"CopyKeywords", "copyKeywordsRun", "copyKeywordsResult", "Added 3 keywords to Lumo Photo Editor"},
        {"MigrateKeywords", "copyKeywordsRun", "copyKeywordsResult", "Added 3 keywords to Lumo Photo Editor"},
        {"ImportPreview", "importPreviewImport", "importPreviewResult", "Imported 3 keywords"},
        {"KeywordExplorer", "explorerCrawl", "explorerJobMessage", "Autocomplete crawl complete"},
        {"AppleAdsSettings", "appleAdsTest", "appleAdsError", "Kestravo couldn\u2019t reach Apple Ads."},
    };
    for (const ButtonRun& run : runs) {
        // Deletes the view at the end of each round, also when an ASSERT leaves the test.
        const QScopedPointer<QWidget> view(makeView(QString::fromLatin1(run.view)));
        ASSERT_TRUE(view) << run.view;
        view->show();
        auto* button = view->findChild<QAbstractButton*>(QString::fromLatin1(run.button));
        ASSERT_TRUE(button && button->isEnabled()) << run.view;
        button->click();
        // Looked up once, right after the click: the widget must exist by then, while its text may
        // arrive later.
        const auto* outcome = view->findChild<QWidget*>(QString::fromLatin1(run.outcome));
        ASSERT_TRUE(outcome) << run.view;
        const QString says = QString::fromUtf8(run.says);
        EXPECT_TRUE(testing::waitUntil([&] { return textsOf(*outcome).contains(says); })) << run.view << ": " << textsOf(*outcome).toStdString();
    }
}

}
}
