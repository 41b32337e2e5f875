/*
 * Turns a keyword file into parsed keywords, either directly on the calling thread or in two
 * background stages. start() reads the text through the injected function and, once that is back,
 * hands it to a separate parse; an error in either stage reaches the caller as a message.
 */
#include "app/keywords/KeywordFileReader.hpp"

#include "app/keywords/ImportPreviewModel.hpp"

namespace kestravo {

KeywordFileReader::KeywordFileReader(QObject* parent, ReadText readText)
    : QObject(parent), readText_(std::move(readText)) {}

// Always uses the keyword format's own file reading, not the function given to the constructor.
KeywordFile KeywordFileReader::read(const std::filesystem::path& file, const std::vector<std::string>& knownTags) {
    return parsed(file.filename().string(), KeywordCSV::readImportFile(file, kSizeLimit), knownTags);
}

KeywordFile KeywordFileReader::parsed(std::string fileName, std::string_view text,
                                      const std::vector<std::string>& knownTags) {
    // No more than the preview shows or imports is kept; a file of a million keywords or stores
    // costs their count.
    return {std::move(fileName), std::make_shared<const KeywordCSV::Parsed>(
                                     KeywordCSV::parse(text, static_cast<std::size_t>(ImportPreviewModel::kImportLimit),
                                                       ImportPreviewModel::kShownStores, knownTags))};
}

std::string KeywordFileReader::failureMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to find the type behind an exception_ptr; it must not be null.
        std::rethrow_exception(error);
    } catch (const KeywordCSV::ImportError& importError) {
        return importError.message();
    } catch (...) {
        return KeywordCSV::ImportError::unreadable().message();
    }
}

void KeywordFileReader::start(std::filesystem::path file, std::vector<std::string> knownTags,
                              std::function<void(KeywordFile)> onRead,
                              std::function<void(std::string message)> onFailure) {
    // A parse left from an earlier start() is stopped first, or its older keywords could arrive
    // while the new file is still being read.
    parse_.cancel();
    auto fail = [onFailure](const std::exception_ptr& error) { onFailure(failureMessage(error)); };
    // The read can outlast this object, so it holds copies of the function and the path and does
    // not capture `this`.
    read_.start([readText = readText_, file] { return readText(file, kSizeLimit); },
                [this, fileName = file.filename().string(), knownTags = std::move(knownTags),
                 onRead = std::move(onRead), fail](std::string text) {
                    parse_.start(
                        [fileName, text = std::move(text), knownTags] { return parsed(fileName, text, knownTags); },
                        onRead, fail);
                },
                fail);
}

}
