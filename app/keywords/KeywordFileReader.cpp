#include "app/keywords/KeywordFileReader.hpp"

namespace kestravo {

KeywordFile KeywordFileReader::read(const std::filesystem::path& file) {
    auto parsed = KeywordCSV::parse(KeywordCSV::readImportFile(file, kSizeLimit));
    return {file.filename().string(), std::move(parsed.keywords), parsed.tooLong};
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

void KeywordFileReader::start(std::filesystem::path file, std::function<void(KeywordFile)> onRead,
                              std::function<void(std::string message)> onFailure) {
    read_.start(
        [file = std::move(file)] { return read(file); }, std::move(onRead),
        [onFailure = std::move(onFailure)](const std::exception_ptr& error) { onFailure(failureMessage(error)); });
}

}
