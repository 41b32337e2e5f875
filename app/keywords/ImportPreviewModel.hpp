#pragma once

// The import preview's state: the parsed rows of a keyword file (the first thousand in full,
// totals over the rest), where they go (the store chosen here, or each row's own), whether notes
// and tags come along, and the outcome of importing the first thousand rows for the app.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/RefreshScheduler.hpp"
#include "models/KeywordCSV.hpp"

namespace kestravo {

class ImportPreviewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kPreviewRows = 200;
    static constexpr std::int64_t kImportLimit = 1000;
    // The file's stores the store option names; it counts the others.
    static constexpr std::size_t kShownStores = 10;

    // Everything an import needs from outside. The owner outlives the sheet and receives the
    // import's outcome, so that a closed sheet still reloads the tags and asks for the refresh.
    struct Engine {
        EngineContainer container;
        RefreshScheduler* scheduler;
        BackgroundJobs* jobs;
        const QObject* owner;
        // Hands the keyword table its new list of tag names.
        std::function<void(std::vector<std::string>)> tagsReloaded;
    };

    // The window's storefront and the app's platform form the market of rows that name none.
    // `keywords` keeps at least the first kImportLimit in full and the first kShownStores stores.
    ImportPreviewModel(Engine engine, std::string fileName, std::shared_ptr<const KeywordCSV::Parsed> keywords,
                       AppID appId, std::string selectedCountry, StorePlatform platform, QObject* parent = nullptr);

    const std::string& fileName() const { return fileName_; }
    // The first keywords of the file, in full.
    const std::vector<CSVKeyword>& items() const { return keywords_->keywords; }
    // The first 200 rows.
    std::vector<CSVKeyword> previewRows() const;
    // Whether the file names any store.
    bool hasFileStores() const { return keywords_->storeCount > 0; }
    // "Use stores from the file (DE, US)", the first kShownStores of them and how many more.
    std::string fileStoresTitle() const;
    bool hasNotesOrTags() const { return keywords_->hasNotesOrTags; }
    // "1250 keywords in list.csv. Only the first 1000 will be imported."
    std::string summary() const;
    // "12 lines skipped: too long"; none when nothing was.
    std::optional<std::string> skippedText() const;
    // "3 keywords shortened: notes, tags or store too long"; none when none was.
    std::optional<std::string> shortenedText() const;
    // "250 new tags left out: at most 1000 per file"; none when none was.
    std::optional<std::string> tagsLeftOutText() const;
    // The store a row goes to as the table shows it, upper-cased.
    std::string storeShown(const CSVKeyword& item) const;

    // None: each row keeps the store the file names.
    const std::optional<std::string>& targetCountry() const { return targetCountry_; }
    void setTargetCountry(std::optional<std::string> country);
    bool includeNotesAndTags() const { return includeNotesAndTags_; }
    void setIncludeNotesAndTags(bool include);

    bool isImporting() const { return importing_; }
    const std::optional<TrackingService::ImportResult>& result() const { return result_; }
    // "Imported 12 keywords, skipped 3 already tracked into DE, US. Ranking history isn't imported."
    static std::string resultText(const TrackingService::ImportResult& result);
    // "Could not import keywords: …" after a failed import.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool canImport() const;

    // Imports with the choices as they are now; the outcome arrives later.
    void startImport();

Q_SIGNALS:
    void changed();

private:
    void finishImport(std::optional<TrackingService::ImportResult> result, std::optional<std::string> error);

    Engine engine_;
    std::string fileName_;
    std::shared_ptr<const KeywordCSV::Parsed> keywords_;
    AppID appId_;
    std::string selectedCountry_;
    StorePlatform platform_;
    std::optional<std::string> targetCountry_;
    bool includeNotesAndTags_ = true;
    bool importing_ = false;
    std::optional<TrackingService::ImportResult> result_;
    std::optional<std::string> errorMessage_;
};

}
