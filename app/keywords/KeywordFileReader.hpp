#pragma once

// Reads a keyword file the user chose for import: at most the size limit of the keyword file
// format (nothing beyond it is read), decoded and parsed into keywords in file order.

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/BlockingCall.hpp"
#include "models/KeywordCSV.hpp"

namespace kestravo {

struct KeywordFile {
    // The file's last path component, extension included.
    std::string fileName;
    // The keywords the preview can show or import in full, and totals over the rest; shared, so
    // that handing them to the preview copies nothing on the GUI thread.
    std::shared_ptr<const KeywordCSV::Parsed> keywords;
};

class KeywordFileReader : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kSizeLimit = KeywordCSV::maxImportBytes;
    // The title of the alert that shows a failure.
    static inline const char* const kFailureTitle = "Can\u2019t Import Keywords";

    // The text of a file read under a size limit; throws KeywordCSV::ImportError. It may block for
    // as long as the file system does not answer.
    using ReadText = std::function<std::string(const std::filesystem::path& file, std::int64_t limit)>;

    explicit KeywordFileReader(QObject* parent = nullptr, ReadText readText = &KeywordCSV::readImportFile);

    // On the calling thread; throws KeywordCSV::ImportError. `knownTags` are the library's tags,
    // which a file may bring however many it names.
    static KeywordFile read(const std::filesystem::path& file, const std::vector<std::string>& knownTags = {});
    // What to tell the user: the import error's own message, anything else as unreadable.
    static std::string failureMessage(const std::exception_ptr& error);

    // Reads in the background, then calls one of the two on this thread; a new read replaces
    // one still running. Once the reader is gone neither is called, and its destruction never
    // waits for a read the file system does not answer.
    void start(std::filesystem::path file, std::vector<std::string> knownTags, std::function<void(KeywordFile)> onRead,
               std::function<void(std::string message)> onFailure);

private:
    static KeywordFile parsed(std::string fileName, std::string_view text, const std::vector<std::string>& knownTags);

    ReadText readText_;
    // The parse checks for cancellation; the read cannot, so nothing ever waits for it.
    BackgroundSlot parse_;
    BlockingCall read_;
};

}
