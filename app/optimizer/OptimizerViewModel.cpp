/*
 * Keeps the optimizer's state for one app and market: ranked candidates, a draft, and the analysis
 * of the draft against them. Selecting an app empties the candidates and starts a live query; its
 * rows arrive in receiveRows(), which reloads candidates and metadata only when the app, market or
 * row count differs from the last load. Setters compare first and emit only on a real change, and
 * those that feed the analysis end in analyse(), which puts the work off while nobody watches.
 * Metadata reads and tagging run as background jobs that work on copies.
 */
#include "app/optimizer/OptimizerViewModel.hpp"

#include <algorithm>
#include <map>

#include "engine/BestEffort.hpp"

namespace kestravo {

namespace {

// In priority order, not in the order they may appear in a name.
constexpr std::string_view kBrandSeparators[] = {" - ", " \u2013 ", ": ", " | "};
// Tagging writes each field's label as a tag.
constexpr MetadataField kFields[] = {MetadataField::title, MetadataField::subtitle, MetadataField::keywords};

// One filled field is enough to make a draft count as the user's own, which keeps applyMetadata()
// from replacing it.
bool isEmpty(const MetadataDraft& draft) {
    return draft.title.empty() && draft.subtitle.empty() && draft.keywordField.empty();
}

// What tagging does off the GUI thread: every row loses the three field tags, then the rows whose
// term the draft covers get the tag of the first field that covers it. Failures are dropped.
void writeFieldTags(const TagRepository& tags, const std::map<std::string, MetadataField>& cover,
                    const std::vector<std::pair<std::int64_t, std::string>>& rows, AppID appId,
                    const std::string& marketKey, Date now) {
    std::vector<std::int64_t> all;
    for (const auto& [id, term] : rows) all.push_back(id);
    // Removal covers all rows before anything is added, so a term that moved from the title to the
    // subtitle does not keep both tags. Each call is wrapped by itself, so a failure for one field
    // still lets the others run.
    for (const auto field : kFields) {
        besteffort::succeeded([&] { tags.remove(label(field), all, appId, marketKey); });
    }
    for (const auto field : kFields) {
        std::vector<std::int64_t> ids;
        for (const auto& [id, term] : rows) {
            const auto covered = cover.find(term);
            // The map holds one field per term, so a row is tagged in at most one pass: with
            // "photo editor" mapped to the title, its row is picked up in the title pass and
            // passed over in the other two.
            if (covered != cover.end() && covered->second == field) ids.push_back(id);
        }
        if (ids.empty()) continue;
        besteffort::succeeded([&] { tags.add(label(field), ids, appId, marketKey, now); });
    }
}

}

OptimizerViewModel::OptimizerViewModel(EngineContainer container, BackgroundJobs& jobs,
                                       std::shared_ptr<const NowProvider> now, QObject* parent)
    : QObject(parent), container_(std::move(container)), jobs_(jobs), now_(std::move(now)) {
    // worksUnwatched_ starts true, so this runs at once and analysis() describes the empty draft
    // from the start.
    analyse();
}

void OptimizerViewModel::setSelection(std::optional<StoreApp> app, std::string marketKey) {
    if (app == selectedApp_ && marketKey == marketKey_) return;
    selectedApp_ = std::move(app);
    marketKey_ = std::move(marketKey);
    keywords_.clear();
    // Needed when the user goes from app A to B and back before B's rows arrive: the old key, say
    // A with 5 rows, would match again, and receiveRows() would leave the emptied candidates
    // empty.
    loadedFor_.reset();
    // followRows() leaves an active query alone, so without this stop the old app's query would go
    // on delivering its rows.
    rowsQuery_.stop();
    Q_EMIT selectionChanged();
    // The candidates of the app before must not stay on screen (or be tagged) for this one.
    loadCandidates(selectedApp_, {}, marketKey_);
    followRows();
}

void OptimizerViewModel::followRows() {
    if (!selectedApp_ || !isWatched()) {
        rowsQuery_.stop();
        return;
    }
    // An active query already belongs to the current selection, since setSelection() stops it on
    // each change. A second watcher therefore does not restart it.
    if (rowsQuery_.isActive()) return;
    // The observing function captures copies of the app id and market instead of reading members,
    // and cuts the rows down with keep() before handing them on.
    rowsQuery_.start(
        [tracking = container_.tracking(), appId = selectedApp_->id, market = marketKey_](auto onRows, auto onError) {
            return tracking.observeTrackedRows(
                appId, market,
                [onRows = std::move(onRows)](const std::vector<TrackedKeywordRow>& rows) { onRows(keep(rows)); },
                std::move(onError));
        },
        [this](OptimizerRows rows) { receiveRows(std::move(rows)); },
        // The rows of the last read stay; the next write of the tables reads them again.
        ignoreFailure);
}

void OptimizerViewModel::receiveRows(OptimizerRows rows) {
    // Replaced even when the load below is skipped, so tagging works with the rows of the latest
    // read.
    keywords_ = std::move(rows.keywords);
    // selectedApp_ can be dereferenced because followRows() starts a query only with an app, and
    // setSelection() stops it when the app changes.
    auto key = std::make_tuple(selectedApp_->id, marketKey_, keywords_.size());
    // Updates of the figures alone do not reload: a load replaces the brand the user typed.
    if (loadedFor_ == key) return;
    loadedFor_ = std::move(key);
    loadCandidates(selectedApp_, std::move(rows.candidates), marketKey_);
}

OptimizerRows OptimizerViewModel::keep(const std::vector<TrackedKeywordRow>& rows) {
    OptimizerRows kept{{}, candidatesOf(rows)};
    kept.keywords.reserve(rows.size());
    for (const auto& row : rows) kept.keywords.emplace_back(row.keywordId, row.term);
    return kept;
}

std::vector<MetadataCandidate> OptimizerViewModel::candidatesOf(const std::vector<TrackedKeywordRow>& rows) {
    std::vector<MetadataCandidate> candidates;
    candidates.reserve(rows.size());
    for (const auto& row : rows) candidates.emplace_back(row.term, row.popularity, row.difficulty);
    // Values 40, 70, 40 come out as 70, then the two 40s in the order their rows had.
    std::ranges::stable_sort(candidates, std::greater<>(), &MetadataCandidate::value);
    return candidates;
}

// Leaves selectedApp_, marketKey_ and loadedFor_ as they are, so tagging still addresses the
// selected app and not the one passed here.
void OptimizerViewModel::load(std::optional<StoreApp> app, const std::vector<TrackedKeywordRow>& rows,
                              std::string marketKey) {
    loadCandidates(std::move(app), candidatesOf(rows), std::move(marketKey));
}

void OptimizerViewModel::loadCandidates(std::optional<StoreApp> app, std::vector<MetadataCandidate> candidates,
                                        std::string marketKey) {
    // The candidates change at once, while the subtitle, brand and draft follow when the metadata
    // read ends. Without an app there is no read, and the current metadata and the brand stay as
    // they were.
    setCandidates(std::move(candidates));
    if (!app) {
        // An older load must not write its app's metadata after this one.
        metadataLoad_.cancel();
        return;
    }
    metadataLoad_.start(
        [apps = container_.apps(), appId = app->id, marketKey = std::move(marketKey)] {
            const auto snapshots = apps.metaHistory(appId, marketKey);
            // The last snapshot is taken as the latest, so this relies on the history running from
            // oldest to newest.
            return snapshots.empty() ? std::nullopt : snapshots.back().subtitle;
        },
        [this, app = *app](std::optional<std::string> subtitle) { applyMetadata(app, std::move(subtitle)); },
        // Without its snapshots the app still gives its name and its brand.
        [this, app = *app](const std::exception_ptr&) { applyMetadata(app, std::nullopt); });
}

void OptimizerViewModel::applyMetadata(const StoreApp& app, std::optional<std::string> subtitle) {
    // Must come before the draft is filled, because an empty draft is copied from current_.
    setCurrent({app.name, subtitle.value_or(""), ""});
    if (isEmpty(draft_)) setDraft(current_);
    setBrand(brandOf(app.name));
}

std::string OptimizerViewModel::brandOf(std::string_view appName) {
    // The outer loop runs over separators, so priority beats position: "Foo: Bar - Baz" gives
    // "Foo: Bar", as " - " is tried before ": ". A name that begins with a separator gives an
    // empty brand, which generate() treats as none.
    for (const auto separator : kBrandSeparators) {
        const auto at = appName.find(separator);
        if (at != std::string_view::npos) return std::string(appName.substr(0, at));
    }
    return std::string(appName);
}

void OptimizerViewModel::setDraft(MetadataDraft draft) {
    // An editor that writes the same text back in answer to draftChanged ends here instead of
    // looping.
    if (draft == draft_) return;
    draft_ = std::move(draft);
    // Sent before the analysis runs, so a slot that needs the matching figures must wait for
    // analysisChanged.
    Q_EMIT draftChanged();
    analyse();
}

void OptimizerViewModel::setBrand(std::string brand) {
    if (brand == brand_) return;
    brand_ = std::move(brand);
    Q_EMIT brandChanged();
}

void OptimizerViewModel::setCandidates(std::vector<MetadataCandidate> candidates) {
    if (candidates == candidates_) return;
    candidates_ = std::move(candidates);
    Q_EMIT candidatesChanged();
    analyse();
}

void OptimizerViewModel::setCurrent(MetadataDraft current) {
    if (current == current_) return;
    current_ = std::move(current);
    Q_EMIT currentChanged();
}

void OptimizerViewModel::setStatus(std::optional<std::string> status) {
    if (status == status_) return;
    status_ = std::move(status);
    Q_EMIT statusChanged();
}

void OptimizerViewModel::setIncluded(const std::string& term, bool included) {
    // Both branches report whether the set really changed: erase gives the number removed, insert
    // a flag. The set holds the unticked terms, so including a term means erasing it.
    const bool changed = included ? excluded_.erase(term) > 0 : excluded_.insert(term).second;
    if (!changed) return;
    Q_EMIT excludedChanged();
    analyse();
}

std::vector<MetadataCandidate> OptimizerViewModel::includedCandidates() const {
    std::vector<MetadataCandidate> included;
    included.reserve(candidates_.size());
    for (const auto& candidate : candidates_) {
        if (isIncluded(candidate.term)) included.push_back(candidate);
    }
    return included;
}

bool OptimizerViewModel::hasIncludedCandidates() const {
    return std::ranges::any_of(candidates_, [this](const MetadataCandidate& c) { return isIncluded(c.term); });
}

// Switching this off with no watcher stops the query; switching it on starts the query again and
// makes up for an analysis put off meanwhile.
void OptimizerViewModel::setWorksUnwatched(bool works) {
    worksUnwatched_ = works;
    followRows();
    if (works && analysisStale_) analyse();
}

void OptimizerViewModel::watch(bool watching) {
    // Calls must come in pairs. With two screens the count goes 0, 1, 2, and closing one leaves 1,
    // so the rows are still observed.
    watchers_ += watching ? 1 : -1;
    followRows();
    if (watching && analysisStale_) analyse();
}

void OptimizerViewModel::analyse() {
    // Unwatched, a change only leaves this mark, however many come; the next watch(true) or
    // setWorksUnwatched(true) then does a single analysis for all of them.
    analysisStale_ = !isWatched();
    if (analysisStale_) return;
    auto analysis = MetadataOptimizer::analyze(draft_, includedCandidates());
    if (analysis == analysis_) return;
    analysis_ = std::move(analysis);
    Q_EMIT analysisChanged();
}

std::string OptimizerViewModel::clipboardText() const {
    return "Title: " + draft_.title + "\nSubtitle: " + draft_.subtitle + "\nKeywords: " + draft_.keywordField;
}

void OptimizerViewModel::generate() {
    // Taken once, so the number in the status is that of the list the draft was generated from.
    const auto included = includedCandidates();
    setDraft(MetadataOptimizer::generate(included, brand_.empty() ? std::nullopt : std::optional(brand_)));
    setStatus("Generated from " + std::to_string(included.size()) +
              " keywords. Edit freely; the analysis updates as you type.");
}

void OptimizerViewModel::tagKeywordsByField() {
    if (!selectedApp_) return;
    // Worked out here from the draft as it stands, so edits made while the job runs do not change
    // which tags it writes.
    auto cover = MetadataOptimizer::coveringFields(draft_, includedCandidates());
    // Must be read before the map is moved into the job below.
    const auto covered = cover.size();
    jobs_.run(
        this,
        [tags = container_.tags(), cover = std::move(cover), rows = keywords_, appId = selectedApp_->id,
         marketKey = marketKey_, now = now_->now()] { writeFieldTags(tags, cover, rows, appId, marketKey, now); },
        [this, covered] { setStatus("Tagged " + std::to_string(covered) + " keywords by field."); }, ignoreFailure);
}

void OptimizerViewModel::resetToCurrent() {
    // The current metadata has an empty keyword field, so a reset also clears the keywords in the
    // draft.
    setDraft(current_);
    setStatus(std::nullopt);
}

}
