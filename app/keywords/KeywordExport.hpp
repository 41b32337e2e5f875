#pragma once

// Takes an app's tracked keywords out of the program: a CSV file for the market shown or for
// every market of the app, and the bare terms for the clipboard. A file is never left half
// written: the text goes to a temporary file beside the target, which then replaces it.

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/BlockingCall.hpp"
#include "app/platform/AtomicFile.hpp"
#include "engine/EngineContainer.hpp"
#include "models/KeywordCSV.hpp"
#include "models/StoreApp.hpp"

namespace kestravo {

class KeywordExport : public QObject {
    Q_OBJECT

public:
    // Puts the bytes in the file whole; throws what stopped it. It may block for as long as the file
    // system does not answer.
    using WriteFile = std::function<void(const std::filesystem::path& file, std::string_view bytes)>;

    explicit KeywordExport(EngineContainer container, QObject* parent = nullptr,
                           WriteFile writeFile = &replaceFileContents);

    // "<app> keywords (US).csv" for the market's country, "<app> keywords (all stores).csv";
    // every "/" becomes "-".
    static std::string defaultFileName(const std::string& appName, bool allStores, const std::string& market);
    // A byte-order mark, then the keyword file format.
    static std::string fileText(const std::vector<KeywordCSV::Group>& groups);
    // Every market the app tracks keywords in, in key order, each with all of its rows by term.
    // Throws the database's error.
    static std::vector<KeywordCSV::Group> allStoresGroups(const TrackingRepository& tracking, AppID appId);
    // The terms joined by "," (the clipboard's text).
    static std::string termsText(const std::vector<TrackedKeywordRow>& rows);

    // Gathers what the file will hold: the rows as the table shows them for this store, or every
    // market's rows read in the background for all stores; then `prepared` (or `failed`).
    void prepare(bool allStores, const StoreApp& app, const std::string& market, std::vector<TrackedKeywordRow> rows);
    const std::string& proposedFileName() const { return proposedFileName_; }
    // Writes what was gathered to the file in the background; then `written` or `failed`. The
    // export's destruction never waits for a write the file system does not answer.
    void write(std::filesystem::path file);
    // "Could not export keywords: …"
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

Q_SIGNALS:
    void prepared();
    void written();
    void failed();

private:
    void fail(const std::exception_ptr& error);

    EngineContainer container_;
    WriteFile writeFile_;
    std::string proposedFileName_;
    std::vector<KeywordCSV::Group> groups_;
    std::optional<std::string> errorMessage_;
    BackgroundSlot gather_;
    BlockingCall write_;
};

}
