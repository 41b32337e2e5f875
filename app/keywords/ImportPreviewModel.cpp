/*
 * Holds the choices of a keyword import, words its preview and outcome, and runs it as a
 * background job. startImport gives the job its own copies of the choices; the outcome returns
 * through finishImport, and afterImport follows whether the import succeeded or failed. Each
 * change of state is announced by the one signal, changed, so a listener reads everything again. A
 * successful import ends the model's use, while a failed one can be started again.
 */
#include "app/keywords/ImportPreviewModel.hpp"

#include <algorithm>

#include "models/StoreMarket.hpp"
#include "app/format/FailureText.hpp"
#include "models/Text.hpp"

namespace kestravo {

namespace {

// The separator depends on the text so far, not on the position: "DE" and "US" give "DE, US", and
// an empty first part leaves no leading separator.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

// "1 line skipped: …", "12 lines skipped: …"; none for none.
std::optional<std::string> counted(std::size_t count, const std::string& thing, const std::string& what) {
    // The plural only appends an "s", so `thing` must be a noun phrase that allows it: 2 and "new
    // tag" become "2 new tags".
    if (count == 0) return std::nullopt;
    return std::to_string(count) + " " + thing + (count == 1 ? " " : "s ") + what;
}

// Reloads the keyword table's tag names and asks for a pass that reads the new keywords; both
// happen whether or not the sheet is still open.
void afterImport(const ImportPreviewModel::Engine& engine) {
    // Copied out so that the callbacks hold just this function and not the whole engine; it may be
    // empty, hence the checks before each call.
    const auto tagsReloaded = engine.tagsReloaded;
    engine.jobs->run(
        engine.owner, [tags = engine.container.tags()] { return tags.allTags(); },
        [tagsReloaded](std::vector<std::string> names) {
            if (tagsReloaded) tagsReloaded(std::move(names));
        },
        [tagsReloaded](const std::exception_ptr&) {
            if (tagsReloaded) tagsReloaded({});
        });
    // Queued without waiting for the tag names. The job holds a plain pointer, so the scheduler
    // has to outlive it.
    engine.jobs->run([scheduler = engine.scheduler] { scheduler->refreshNow(false); });
}

}

ImportPreviewModel::ImportPreviewModel(Engine engine, std::string fileName,
                                       std::shared_ptr<const KeywordCSV::Parsed> keywords, AppID appId,
                                       std::string selectedCountry, StorePlatform platform, QObject* parent)
    : QObject(parent),
      engine_(std::move(engine)),
      fileName_(std::move(fileName)),
      keywords_(std::move(keywords)),
      appId_(appId),
      selectedCountry_(std::move(selectedCountry)),
      platform_(platform) {
    // Without stores in the file there is no "each row's own" to offer, so the selected storefront
    // becomes the target at once. Otherwise the target stays empty and rows keep their stores.
    // `keywords` must not be null: it is read here already.
    if (!hasFileStores()) targetCountry_ = selectedCountry_;
}

std::vector<CSVKeyword> ImportPreviewModel::previewRows() const {
    const auto& items = keywords_->keywords;
    // The smaller of the two sizes keeps the range inside a short list: 50 rows give 50, 1000 give
    // 200.
    return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), kPreviewRows))};
}

std::string ImportPreviewModel::fileStoresTitle() const {
    std::vector<std::string> codes;
    for (const auto& store : keywords_->stores) codes.push_back(text::uppercase(store));
    std::string text = "Use stores from the file (" + joined(codes, ", ");
    // storeCount covers the whole file, the list only the stores kept: 13 counted with 10 kept
    // adds " and 3 more". The comparison also keeps the unsigned subtraction from wrapping.
    if (keywords_->storeCount > codes.size())
        text += " and " + std::to_string(keywords_->storeCount - codes.size()) + " more";
    return text + ")";
}

std::string ImportPreviewModel::summary() const {
    const auto count = keywords_->count;
    std::string text = std::to_string(count) + " keyword" + (count == 1 ? "" : "s") + " in " + fileName_;
    // Exactly 1000 keywords add no sentence; 1001 do.
    if (count > static_cast<std::size_t>(kImportLimit)) {
        text += ". Only the first " + std::to_string(kImportLimit) + " will be imported.";
    }
    return text;
}

std::optional<std::string> ImportPreviewModel::skippedText() const {
    return counted(keywords_->tooLong, "line", "skipped: too long");
}

std::optional<std::string> ImportPreviewModel::shortenedText() const {
    return counted(keywords_->shortened, "keyword", "shortened: notes, tags or store too long");
}

std::optional<std::string> ImportPreviewModel::tagsLeftOutText() const {
    return counted(keywords_->tagsLeftOut, "new tag",
                   "left out: at most " + std::to_string(KeywordCSV::maxNewTags) + " per file");
}

std::string ImportPreviewModel::storeShown(const CSVKeyword& item) const {
    // The chosen target wins over the row's store, which wins over the selected storefront. With
    // no target, a row naming "de" shows "DE" and a row naming none shows the selected one.
    return text::uppercase(targetCountry_.value_or(item.store.value_or(selectedCountry_)));
}

void ImportPreviewModel::setTargetCountry(std::optional<std::string> country) {
    // An unchanged value sends no signal, so a listener that writes the current choice back starts
    // no loop.
    if (country == targetCountry_) return;
    targetCountry_ = std::move(country);
    Q_EMIT changed();
}

void ImportPreviewModel::setIncludeNotesAndTags(bool include) {
    if (include == includeNotesAndTags_) return;
    includeNotesAndTags_ = include;
    Q_EMIT changed();
}

// A stored result blocks a second import of the same file; a failure stores none, so another try
// is allowed.
bool ImportPreviewModel::canImport() const { return keywords_->count > 0 && !importing_ && !result_; }

std::string ImportPreviewModel::resultText(const TrackingService::ImportResult& result) {
    std::string text = "Imported " + std::to_string(result.added) + " keyword" + (result.added == 1 ? "" : "s");
    if (result.duplicates > 0) text += ", skipped " + std::to_string(result.duplicates) + " already tracked";
    std::vector<std::string> countries;
    for (const auto& market : result.markets) countries.push_back(text::uppercase(StoreMarket::countryOfKey(market)));
    // Nothing added names no market.
    if (!countries.empty()) text += " into " + joined(countries, ", ");
    return text + ". Ranking history isn't imported.";
}

void ImportPreviewModel::startImport() {
    if (!canImport()) return;
    importing_ = true;
    errorMessage_.reset();
    // Sent before the job is queued, so that listeners see the importing state and the cleared
    // error first.
    Q_EMIT changed();
    // The callbacks are tied to the owner and can run after this model is destroyed; the pointer
    // is null by then and only finishImport is skipped.
    const QPointer<ImportPreviewModel> self(this);
    engine_.jobs->run(
        engine_.owner,
        [tracking = engine_.container.trackingService(), keywords = keywords_, app = appId_,
         fallback = StoreMarket(selectedCountry_, platform_).key(), target = targetCountry_,
         include = includeNotesAndTags_] {
            // Works on captured values only, so later changes to the choices don't reach a running
            // import. The parsed file is shared, not copied, and stays alive until the job lets go
            // of it.
            return tracking.importKeywords(keywords->keywords, app, fallback, target, include, kImportLimit);
        },
        [self, engine = engine_](TrackingService::ImportResult result) {
            // afterImport uses the captured engine rather than the member, which may be gone with
            // the model.
            if (self) self->finishImport(result, std::nullopt);
            afterImport(engine);
        },
        [self, engine = engine_](const std::exception_ptr& error) {
            if (self) self->finishImport(std::nullopt, "Could not import keywords: " + failureSentence(error));
            afterImport(engine);
        });
}

void ImportPreviewModel::finishImport(std::optional<TrackingService::ImportResult> result,
                                      std::optional<std::string> error) {
    importing_ = false;
    // Callers pass either a result or an error, and both fields are overwritten, so the two are
    // never set together.
    result_ = std::move(result);
    errorMessage_ = std::move(error);
    Q_EMIT changed();
}

}
