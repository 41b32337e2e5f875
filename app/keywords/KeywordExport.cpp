/*
 * Collects keyword rows first and writes them later, in two separate steps. prepare() fills
 * groups_ and the proposed name, and write() works from those, so it belongs after the prepared
 * signal. Failures of the background gathering and of the writing both end in fail(), which stores
 * the message before signalling, so that a listener can read it at once.
 */
#include "app/keywords/KeywordExport.hpp"

#include <algorithm>

#include "app/format/FailureText.hpp"
#include "models/Text.hpp"

namespace kestravo {

KeywordExport::KeywordExport(EngineContainer container, QObject* parent, WriteFile writeFile)
    : QObject(parent), container_(std::move(container)), writeFile_(std::move(writeFile)) {}

std::string KeywordExport::defaultFileName(const std::string& appName, bool allStores, const std::string& market) {
    std::string name = appName + " keywords (" +
                       (allStores ? std::string("all stores") : text::uppercase(StoreMarket::countryOfKey(market))) +
                       ").csv";
    // Done on the whole name, so a slash in the app's name cannot be taken for a folder:
    // "Notes/Tasks" becomes "Notes-Tasks".
    std::ranges::replace(name, '/', '-');
    return name;
}

std::string KeywordExport::fileText(const std::vector<KeywordCSV::Group>& groups) {
    // The mark lets spreadsheet programs recognise the text as UTF-8.
    return "\xEF\xBB\xBF" + KeywordCSV::exportRows(groups);
}

std::vector<KeywordCSV::Group> KeywordExport::allStoresGroups(const TrackingRepository& tracking, AppID appId) {
    std::vector<KeywordCSV::Group> groups;
    // The counts come keyed by market, so the markets are already in key order.
    for (const auto& [market, count] : tracking.keywordCounts(appId)) {
        groups.emplace_back(market, tracking.trackedRows(appId, market));
    }
    return groups;
}

std::string KeywordExport::termsText(const std::vector<TrackedKeywordRow>& rows) {
    std::string text;
    for (const auto& row : rows) text += (text.empty() ? "" : ",") + row.term;
    return text;
}

void KeywordExport::prepare(bool allStores, const StoreApp& app, const std::string& market,
                            std::vector<TrackedKeywordRow> rows) {
    proposedFileName_ = defaultFileName(app.name, allStores, market);
    errorMessage_.reset();
    if (!allStores) {
        // The rows are already at hand, so `prepared` is emitted before prepare() returns; a
        // listener must be connected beforehand.
        groups_ = {{market, std::move(rows)}};
        Q_EMIT prepared();
        return;
    }
    // A market that cannot be read fails the whole export rather than leave it out unnoticed.
    gather_.start([tracking = container_.tracking(), appId = app.id] { return allStoresGroups(tracking, appId); },
                  [this](std::vector<KeywordCSV::Group> groups) {
                      groups_ = std::move(groups);
                      Q_EMIT prepared();
                  },
                  [this](const std::exception_ptr& error) { fail(error); });
}

void KeywordExport::write(std::filesystem::path file) {
    // The task gets its own copies of the groups, the path and the write function, so it does not
    // touch this object from the background. Building the CSV text happens there too, off the GUI
    // thread.
    write_.start(
        [writeFile = writeFile_, file = std::move(file), groups = groups_] { writeFile(file, fileText(groups)); },
        [this] { Q_EMIT written(); }, [this](const std::exception_ptr& error) { fail(error); });
}

void KeywordExport::fail(const std::exception_ptr& error) {
    errorMessage_ = "Could not export keywords: " + failureSentence(error);
    Q_EMIT failed();
}

}
