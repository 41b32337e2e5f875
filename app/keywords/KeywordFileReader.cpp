#include "app/keywords/KeywordFileReader.hpp"

#include "app/keywords/ImportPreviewModel.hpp"

namespace kestravo {

KeywordFile KeywordFileReader::read(const std::filesystem::path& file, const std::vector<std::string>& knownTags) {
    // No more than the preview shows or imports is kept; a file of a million keywords or stores
    // costs their count.
    return {file.filename().string(), std::make_shared<const KeywordCSV::Parsed>(
                                          KeywordCSV::parse(KeywordCSV::readImportFile(file, kSizeLimit),
                                                            static_cast<std::size_t>(ImportPreviewModel::kImportLimit),
                                                            ImportPreviewModel::kShownStores, knownTags))};
}

std::string KeywordFileReader::failureMessage(const std::exception_ptr& error) {
    try {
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
    read_.start(
        [file = std::move(file), knownTags = std::move(knownTags)] { return read(file, knownTags); }, std::move(onRead),
        [onFailure = std::move(onFailure)](const std::exception_ptr& error) { onFailure(failureMessage(error)); });
}

}
