/*
 * Plans and runs the copying of one app's keywords, given per market, to a target app, and reports
 * the outcome as text. The setters only change the choice; run freezes it into a plan and hands
 * that to a background job. From there control passes to afterCopy, which may remove the source
 * and select the target, then starts a refresh, and finally to finish, which writes the result.
 * The later stages work on copies and a guarded pointer, so they can go on without this object.
 * Listeners get the single changed signal for every kind of change.
 */
#include "app/library/CopyKeywordsModel.hpp"

#include "models/Text.hpp"
#include "app/format/FailureText.hpp"

namespace kestravo {

namespace {

bool isTemporary(const StoreApp& app) { return app.isTemporary.value_or(false); }

// Any count but one takes the plural: "1 keyword", "0 keywords".
std::string counted(std::int64_t count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}

CopyKeywordsModel::CopyKeywordsModel(Engine engine, Library library, StoreApp sourceApp,
                                     std::map<std::string, std::vector<std::int64_t>> keywordsByMarket, Mode mode,
                                     std::string selectedCountry, QObject* parent)
    : QObject(parent),
      engine_(std::move(engine)),
      library_(std::move(library)),
      sourceApp_(std::move(sourceApp)),
      keywordsByMarket_(std::move(keywordsByMarket)),
      mode_(mode),
      targetCountry_(std::move(selectedCountry)) {
    for (const StoreApp& app : library_.apps) {
        // Moving keywords to the source itself or to another temporary app is ruled out here, so
        // the rest of the class needs no such check.
        if (mode_ == Mode::migrate && (isTemporary(app) || app.id == sourceApp_.id)) continue;
        candidates_.push_back(app);
    }
    // A copy starts on the same app, so that only the store has to change.
    if (mode_ == Mode::copy) targetAppId_ = sourceApp_.id;
}

std::int64_t CopyKeywordsModel::totalCount() const {
    std::int64_t total = 0;
    for (const auto& [market, ids] : keywordsByMarket_) total += static_cast<std::int64_t>(ids.size());
    return total;
}

// Looks only among the candidates, so an id that is not offered counts as no target and keeps
// canRun false.
std::optional<StoreApp> CopyKeywordsModel::selectedTarget() const {
    if (!targetAppId_) return std::nullopt;
    for (const StoreApp& app : candidates_) {
        if (app.id == *targetAppId_) return app;
    }
    return std::nullopt;
}

// The platform comes from the target app, with iPhone when there is no target or it names none.
// The country is the chosen one for a copy and the source market's own for a migration. A copy
// therefore sends all source markets to one key, while a migration keeps the countries apart.
std::string CopyKeywordsModel::targetMarketKey(const std::string& sourceMarket) const {
    const auto target = selectedTarget();
    const StorePlatform platform = target ? target->platform.value_or(StorePlatform::iphone) : StorePlatform::iphone;
    const std::string country =
        mode_ == Mode::copy ? text::lowercase(targetCountry_) : StoreMarket::countryOfKey(sourceMarket);
    return StoreMarket(country, platform).key();
}

// True when a copy would land exactly where the keywords already are. One market that differs is
// enough to make the copy worthwhile, and as a copy has a single target key, two or more source
// markets always give false.
bool CopyKeywordsModel::isSameAsSource() const {
    const auto target = selectedTarget();
    if (mode_ == Mode::migrate || !target || target->id != sourceApp_.id) return false;
    for (const auto& [market, ids] : keywordsByMarket_) {
        if (market != targetMarketKey(market)) return false;
    }
    return true;
}

void CopyKeywordsModel::setTargetAppId(std::optional<AppID> id) {
    if (id == targetAppId_) return;
    targetAppId_ = id;
    Q_EMIT changed();
}

void CopyKeywordsModel::setTargetCountry(std::string country) {
    if (country == targetCountry_) return;
    targetCountry_ = std::move(country);
    Q_EMIT changed();
}

void CopyKeywordsModel::setIncludeNotesAndTags(bool include) {
    if (include == includeNotesAndTags_) return;
    includeNotesAndTags_ = include;
    Q_EMIT changed();
}

void CopyKeywordsModel::setDeleteSource(bool remove) {
    if (remove == deleteSource_) return;
    deleteSource_ = remove;
    Q_EMIT changed();
}

// An existing result also blocks a run. As nothing clears result_, a model that has finished once
// does not run again, even if some markets failed.
bool CopyKeywordsModel::canRun() const { return selectedTarget() && !working_ && !result_ && !isSameAsSource(); }

std::string CopyKeywordsModel::title() const {
    if (mode_ == Mode::migrate) return "Migrate Keywords";
    const std::int64_t total = totalCount();
    return "Copy " + std::to_string(total) + " Keyword" + (total == 1 ? "" : "s");
}

std::string CopyKeywordsModel::description() const {
    if (mode_ == Mode::copy) {
        return "Track the selected keywords in another store or for another app. Ranking history is not copied.";
    }
    return "Copy all " + std::to_string(totalCount()) + " keywords from " + sourceApp_.name +
           " to a real app. Each keyword keeps its store. Daily updates then start for that app.";
}

void CopyKeywordsModel::run() {
    const auto target = selectedTarget();
    if (!target || !canRun()) return;
    working_ = true;
    Q_EMIT changed();

    struct Step {
        std::string from;
        std::string to;
        std::vector<std::int64_t> ids;
    };
    std::vector<Step> plan;
    // The target keys are worked out before the job starts, so a setter called while it runs does
    // not redirect markets still waiting.
    for (const auto& [market, ids] : keywordsByMarket_) plan.push_back({market, targetMarketKey(market), ids});
    const bool removeSource = mode_ == Mode::migrate && deleteSource_;
    // Becomes null when the model is destroyed, which lets the callbacks below outlive it.
    const QPointer<CopyKeywordsModel> self(this);
    engine_.jobs->run(
        engine_.owner,
        [tracking = engine_.container.tracking(), now = engine_.now, plan = std::move(plan), from = sourceApp_.id,
         to = target->id, include = includeNotesAndTags_] {
            Copied copied;
            for (const Step& step : plan) {
                try {
                    copied.added += tracking.copy(step.ids, from, step.from, to, step.to, include, now->now());
                } catch (...) {
                    const auto error = std::current_exception();
                    // A cancellation leaves the loop and ends the whole job, whereas any other
                    // error is noted for its market and the next one still gets its turn.
                    if (isCancellation(error)) throw;
                    // Each market copies in one transaction, so nothing of a failed one remains.
                    copied.failedIds += static_cast<std::int64_t>(step.ids.size());
                    copied.failures.push_back("Could not copy keywords for " + step.from + ": " +
                                              failureSentence(error));
                }
            }
            return copied;
        },
        [self, engine = engine_, library = library_, source = sourceApp_, target = *target,
         removeSource](Copied copied) { afterCopy(self, engine, library, source, target.id, removeSource, copied); },
        ignoreFailure);
}

// Static because the model may be gone by now: everything needed comes in as arguments, and self
// is touched only after a null check.
void CopyKeywordsModel::afterCopy(QPointer<CopyKeywordsModel> self, const Engine& engine, const Library& library,
                                  const StoreApp& source, AppID target, bool removeSource, Copied copied) {
    std::string targetName;
    for (const StoreApp& app : library.apps) {
        if (app.id == target) targetName = app.name;
    }
    auto refresh = [self, engine, targetName, copied] {
        const auto finish = [self, targetName, copied] {
            if (self) self->finish(targetName, copied);
        };
        // Success and failure of the refresh both lead to finish, so a failed refresh neither
        // hides the copy's outcome nor leaves the model working.
        engine.jobs->run(
            engine.owner, [scheduler = engine.scheduler] { scheduler->refreshNow(false); }, finish,
            [finish](const std::exception_ptr&) { finish(); });
    };
    // A temporary app goes only once all of its keywords are safe elsewhere.
    if (removeSource && copied.failures.empty()) {
        // Selecting and refreshing wait for the removal's callback. It captures by value because
        // it may be called after this function has returned.
        library.removeApp(source, [select = library.select, target, refresh] {
            select(target);
            refresh();
        });
    } else {
        refresh();
    }
}

void CopyKeywordsModel::finish(const std::string& targetName, const Copied& copied) {
    working_ = false;
    std::string result = "Added " + counted(copied.added, "keyword") + " to " + targetName;
    // Keywords of a market that failed are not already tracked: the error line names them.
    const std::int64_t alreadyTracked = totalCount() - copied.added - copied.failedIds;
    if (alreadyTracked > 0) result += " (" + std::to_string(alreadyTracked) + " already tracked)";
    result_ = std::move(result);
    errorMessage_ = copied.failures.empty() ? std::nullopt : std::optional(joinedLines(copied.failures));
    Q_EMIT changed();
}

}
