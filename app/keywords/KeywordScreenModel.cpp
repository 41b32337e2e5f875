/*
 * Connects the keyword screen's commands to the shared models and the background jobs. A new
 * selection goes from setSelection() to the context, which holds the keyword the inspector
 * follows. Sheets and prompts are plain state here, and their setters emit sheetsChanged only on a
 * real change. Row actions take the app and market at the moment of the call and give the jobs
 * copies, so a later change of selection does not redirect them. The context and both view models
 * are held by reference and must outlive this object.
 */
#include "app/keywords/KeywordScreenModel.hpp"

#include <algorithm>

#include "app/format/DisplayFormat.hpp"
#include "app/format/FailureText.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/pickers/LongTailIdeas.hpp"
#include "app/context/AppContext.hpp"
#include "engine/research/CompetitorService.hpp"
#include "models/KeywordCSV.hpp"
#include "models/Task.hpp"
#include "models/Text.hpp"
#include "app/context/AssignIfChanged.hpp"

namespace kestravo {

namespace {

// Keeps the order of the rows, one id for each, so that a job can carry the ids instead of whole
// rows.
std::vector<std::int64_t> idsOf(const std::vector<TrackedKeywordRow>& rows) {
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) ids.push_back(row.keywordId);
    return ids;
}

// Requests are the same when both are absent or both carry the same id; their contents are not
// compared. The ids are read only when both exist: equal has_value() and a present `a` imply a
// present `b`.
template <typename Request> bool sameRequest(const std::optional<Request>& a, const std::optional<Request>& b) {
    return a.has_value() == b.has_value() && (!a || a->id == b->id);
}

}

KeywordScreenModel::KeywordScreenModel(AppContext& context, KeywordsViewModel& keywords, DiscoveryViewModel& discovery,
                                       QObject* parent)
    : QObject(parent),
      context_(context),
      keywords_(keywords),
      discovery_(discovery),
      table_(keywords, context.nowProvider(), this) {
    // The signal reports only later changes, so the current value is set by hand first.
    table_.setTrendDays(context_.trendDays());
    connect(&context_, &AppContext::trendDaysChanged, this, [this] { table_.setTrendDays(context_.trendDays()); });
}

std::string KeywordScreenModel::marketKey() const { return context_.selectedMarketKey(); }

std::string KeywordScreenModel::loadKey() const {
    const auto& app = context_.selectedAppID();
    return std::to_string(app ? app->rawValue : -1) + "-" + marketKey();
}

void KeywordScreenModel::load() {
    setSelection({});
    // Needed besides the line above: setSelection() returns early when the selection was already
    // empty, and a keyword selected in the context would then remain.
    context_.setSelectedKeywordId(std::nullopt);
    // The environment keeps the rows on the selected app and market.
    keywords_.reloadTags();
}

const std::optional<StoreApp>& KeywordScreenModel::selectedStoreApp() const { return context_.selectedApp(); }

// Setting the same ids again does nothing, so the inspector is not reopened and no signal goes
// out.
void KeywordScreenModel::setSelection(std::set<std::int64_t> keywordIds) {
    if (!assignIfChanged(selection_, std::move(keywordIds))) return;
    // The topmost selected row that the table shows is the one the inspector follows.
    std::optional<std::int64_t> selected;
    // Starts one past the last row, so any shown row beats it. With ids 5 and 8 in rows 7 and 2,
    // id 5 lowers it to 7, then id 8 to 2, and 8 is selected. Ids go through in numeric order, not
    // table order, hence the comparison.
    int top = table_.rowCount();
    for (const std::int64_t keywordId : selection_) {
        const int row = table_.rowOf(keywordId);
        if (row >= 0 && row < top) {
            top = row;
            selected = keywordId;
        }
    }
    // None of the selected rows is in the table, for example because a filter hides them: the
    // smallest id stands in, as the set is sorted.
    if (!selected && !selection_.empty()) selected = *selection_.begin();
    context_.setSelectedKeywordId(selected);
    // A selection opens the inspector, but an empty one does not close it.
    if (!selection_.empty() && !context_.showingInspector()) context_.setShowingInspector(true);
    // Emitted last, so that listeners already find the new keyword in the context.
    Q_EMIT selectionChanged();
}

void KeywordScreenModel::clearFilters() { keywords_.setFilters({}); }

QString KeywordScreenModel::filterStatusText() const {
    return QStringLiteral("Showing %1 of %2 keywords")
        .arg(QString::number(table_.rowCount()), QString::number(keywords_.rows().size()));
}

// Tells why the table is empty. A search takes precedence: with both a query and filters active
// the answer is noSearchResults. An empty table with neither gives none, since nothing is being
// held back.
KeywordScreenModel::Overlay KeywordScreenModel::overlay() const {
    if (table_.rowCount() > 0) return Overlay::none;
    if (!keywords_.query().empty()) return Overlay::noSearchResults;
    return filtersActive() ? Overlay::noFilterMatches : Overlay::none;
}

QString KeywordScreenModel::emptyStateDescription() const {
    return QStringLiteral(
               "Add the search terms you want to rank for in %1, or see which keywords you already rank for.")
        .arg(QString::fromStdString(storefrontLabel(marketKey())));
}

// A running scan wins over the count. Otherwise 0 gives "Suggestions", 1 gives "Found 1
// Suggestion" and 3 gives "Found 3 Suggestions".
QString KeywordScreenModel::suggestionsButtonTitle(const std::optional<DiscoveryProgress>& progress,
                                                   std::size_t found) {
    if (progress && progress->isRunning) return QStringLiteral("Finding Suggestions\u2026");
    if (found == 0) return QStringLiteral("Suggestions");
    return QStringLiteral("Found %1 Suggestion%2")
        .arg(QString::number(found), found == 1 ? QString() : QStringLiteral("s"));
}

QString KeywordScreenModel::suggestionsSubtitle() const {
    QString name = QStringLiteral("This app");
    if (const auto& app = context_.selectedApp()) name = QString::fromStdString(app->name);
    // One arg() call fills all places in a single pass. With chained calls, an app name that
    // contains "%2" would be taken for a placeholder.
    return QStringLiteral("%1 ranks for %2 untracked keywords in %3")
        .arg(name, QString::number(discovery_.found().size()), QString::fromStdString(storefrontLabel(marketKey())));
}

// ---- Sheets -----------------------------------------------------------------------------------

void KeywordScreenModel::setShowingAddKeywords(bool showing) {
    if (assignIfChanged(showingAddKeywords_, showing)) Q_EMIT sheetsChanged();
}

void KeywordScreenModel::setShowingSuggestions(bool showing) {
    if (assignIfChanged(showingSuggestions_, showing)) Q_EMIT sheetsChanged();
}

void KeywordScreenModel::setShowingFilters(bool showing) {
    if (assignIfChanged(showingFilters_, showing)) Q_EMIT sheetsChanged();
}

// An open request is replaced only by one with another id, and nullopt takes it away. setCopying()
// and setImporting() work the same way.
void KeywordScreenModel::setPicker(std::optional<PickerRequest> request) {
    if (sameRequest(picker_, request)) return;
    picker_ = std::move(request);
    Q_EMIT sheetsChanged();
}

void KeywordScreenModel::setCopying(std::optional<CopyRequest> request) {
    if (sameRequest(copying_, request)) return;
    copying_ = std::move(request);
    Q_EMIT sheetsChanged();
}

void KeywordScreenModel::setImporting(std::optional<ImportRequest> request) {
    if (sameRequest(importing_, request)) return;
    importing_ = std::move(request);
    Q_EMIT sheetsChanged();
}

void KeywordScreenModel::setShowingNewTag(bool showing) {
    if (assignIfChanged(showingNewTag_, showing)) Q_EMIT sheetsChanged();
}

// Rows and name are set before the flag, because the flag's signal makes listeners read them, for
// instance through newTagMessage(). Clearing the name keeps the text of an earlier prompt from
// returning.
void KeywordScreenModel::beginNewTag(std::vector<TrackedKeywordRow> rows) {
    newTagFor_ = std::move(rows);
    newTagName_.clear();
    setShowingNewTag(true);
}

QString KeywordScreenModel::newTagMessage() const {
    const auto count = newTagFor_.size();
    return QStringLiteral("Add a tag to %1 keyword%2.")
        .arg(QString::number(count), count == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QString> KeywordScreenModel::newTagProblem() const {
    if (KeywordCSV::canNameTag(newTagName_)) return std::nullopt;
    return QStringLiteral(u"A tag name can\u2019t contain \u201C;\u201D or \u201C|\u201D: keyword files use them to "
                          u"separate tags.");
}

// ---- Row menu ---------------------------------------------------------------------------------

QString KeywordScreenModel::copyToStoreTitle(std::size_t count) {
    return QStringLiteral("Copy %1 Keyword%2 To Another Store or App\u2026")
        .arg(QString::number(count), count == 1 ? QString() : QStringLiteral("s"));
}

std::string KeywordScreenModel::termsText(const std::vector<TrackedKeywordRow>& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += ',';
        text += rows[i].term;
    }
    return text;
}

// Counts the joined text, so the commas count too: "grid" and "pixel art" make 4 + 1 + 9 = 14. It
// counts graphemes, not bytes, so an accented letter is one character.
std::int64_t KeywordScreenModel::characterCount(const std::vector<TrackedKeywordRow>& rows) {
    return static_cast<std::int64_t>(text::graphemeCount(termsText(rows)));
}

// Builds the menu from the rows as they are now; later changes to the table do not reach it.
KeywordRowMenu KeywordScreenModel::rowMenu(const std::set<std::int64_t>& keywordIds) const {
    KeywordRowMenu menu;
    menu.rows = table_.rowsFor(keywordIds);
    menu.copyToStoreTitle = copyToStoreTitle(menu.rows.size());
    for (const auto& tag : keywords_.allTags()) {
        // One row without the tag is enough. A tag that some rows have and others lack is
        // therefore both addable and removable. With no rows nothing lacks a tag, and the list
        // stays empty.
        const bool someLack = std::any_of(menu.rows.begin(), menu.rows.end(), [&tag](const TrackedKeywordRow& row) {
            return std::find(row.tags.begin(), row.tags.end(), tag) == row.tags.end();
        });
        if (someLack) menu.addableTags.push_back(tag);
    }
    // The set merges tags that several rows share and sorts them.
    std::set<std::string> tags;
    for (const auto& row : menu.rows) tags.insert(row.tags.begin(), row.tags.end());
    menu.removableTags.assign(tags.begin(), tags.end());
    menu.characterCountText = QStringLiteral("Characters in selected keywords: %1").arg(characterCount(menu.rows));
    return menu;
}

// ---- Actions ----------------------------------------------------------------------------------

void KeywordScreenModel::deleteKeywords(const std::vector<TrackedKeywordRow>& rows) {
    const auto app = context_.selectedAppID();
    if (!app || rows.empty()) return;
    // The work uses only its captured copies, not this object. It returns nothing on success or
    // the failure as a sentence, which the callback then shows.
    context_.jobs().run(
        this,
        [tracking = keywords_.container().tracking(), app = *app, market = marketKey(),
         ids = idsOf(rows)]() -> std::optional<std::string> {
            // All in one write, so that the table loses the rows in one change.
            try {
                tracking.untrack(app, ids, market);
                return std::nullopt;
            } catch (const CancellationError&) {
                // A cancelled job is no failure to report: it is passed on and ends in
                // ignoreFailure instead of the error message.
                throw;
            } catch (...) {
                // current_exception() has to be read inside the handler, so the sentence is made
                // here and travels back as a value.
                return failureSentence(std::current_exception());
            }
        },
        [this](std::optional<std::string> failure) {
            if (failure) keywords_.setErrorMessage(kRemoveFailure + *failure);
        },
        ignoreFailure);
}

void KeywordScreenModel::refreshKeywords(const std::vector<TrackedKeywordRow>& rows) {
    keywords_.refreshSelected(rows, marketKey());
}

// The common path of applyTag() and removeTag(): it supplies the tag repository, app and market,
// and the change runs inside the job. It must therefore own what it uses, not refer to the
// caller's arguments. Without a selected app nothing happens.
void KeywordScreenModel::changeTags(std::function<void(const TagRepository&, AppID, const std::string&)> change) {
    const auto app = context_.selectedAppID();
    if (!app) return;
    // Used for both outcomes, so that the tag list is read again even when the change threw.
    const auto reload = [this] { keywords_.reloadTags(); };
    context_.jobs().run(
        this,
        [tags = keywords_.container().tags(), app = *app, market = marketKey(), change = std::move(change)] {
            change(tags, app, market);
        },
        reload, [reload](const std::exception_ptr&) { reload(); });
}

void KeywordScreenModel::applyTag(const std::vector<TrackedKeywordRow>& rows, const std::string& name) {
    // The clock is captured, not the time: the tag gets the time at which the job runs. Name and
    // ids are copied because the arguments may be gone by then.
    changeTags([name, ids = idsOf(rows), now = context_.nowProvider()](const TagRepository& tags, AppID app,
                                                                       const std::string& market) {
        tags.add(name, ids, app, market, now->now());
    });
}

void KeywordScreenModel::removeTag(const std::string& name, const std::vector<TrackedKeywordRow>& rows) {
    changeTags([name, ids = idsOf(rows)](const TagRepository& tags, AppID app, const std::string& market) {
        tags.remove(name, ids, app, market);
    });
}

void KeywordScreenModel::copyToAnotherStore(const std::vector<TrackedKeywordRow>& rows) {
    const auto& app = selectedStoreApp();
    if (!app) return;
    setCopying(CopyRequest{*app, marketKey(), idsOf(rows)});
}

void KeywordScreenModel::extractCompetitorKeywords(const std::vector<TrackedKeywordRow>& rows) {
    // Taken from all tracked rows, not just the chosen ones, so that no keyword already tracked is
    // offered.
    std::set<std::string> tracked;
    for (const auto& row : keywords_.rows()) tracked.insert(row.term);
    std::vector<Competitor> apps;
    for (const auto& row : rows) apps.insert(apps.end(), row.topApps.begin(), row.topApps.end());
    PickerRequest request;
    request.kind = PickerRequest::Kind::competitorsKeywords;
    // The reads carry no subtitles: they come from the store, so the picker gathers them in its job.
    request.gather = [service = keywords_.container().competitors(), apps = std::move(apps),
                      tracked = std::move(tracked),
                      market = marketKey()](const CompetitorService::AppsProgress& progress) {
        // Candidates keep the order in which the service returns the phrases. With "grid" tracked,
        // the phrases "grid", "art", "art", "photo" give "art" and "photo".
        std::vector<std::string> candidates;
        std::set<std::string> seen;
        for (auto& phrase : service.rankingAppsPhrases(apps, market, kPhrasesPerApp, kSubtitlePageLimit, progress)) {
            // Only accepted phrases count towards the limit; tracked ones and repeats do not use
            // it up.
            if (candidates.size() == kCompetitorCandidateLimit) break;
            // insert() stores its own copy of the phrase, so moving the phrase out below leaves
            // the set intact.
            if (tracked.contains(phrase) || !seen.insert(phrase).second) continue;
            candidates.push_back(std::move(phrase));
        }
        return candidates;
    };
    setPicker(std::move(request));
}

void KeywordScreenModel::longTailIdeas(const std::vector<TrackedKeywordRow>& rows) {
    // One row is too few to combine, so none or one means all tracked keywords; from two rows on,
    // only those are used.
    const auto& source = rows.size() < 2 ? keywords_.rows() : rows;
    std::vector<std::string> terms;
    terms.reserve(source.size());
    for (const auto& row : source) terms.push_back(row.term);
    PickerRequest request;
    request.kind = PickerRequest::Kind::longTailIdeas;
    request.candidates = LongTailIdeas::candidates(terms);
    request.minPopularity = 0;
    setPicker(std::move(request));
}

// `done` also runs when no app is selected, so a caller waiting for it is not left hanging.
void KeywordScreenModel::addPickedKeywords(const std::vector<std::string>& terms, std::function<void()> done) {
    const auto app = context_.selectedAppID();
    if (!app) {
        if (done) done();
        return;
    }
    std::string text;
    // Joined by commas without blanks, for example "grid,pixel art".
    for (std::size_t i = 0; i < terms.size(); ++i) text += (i > 0 ? "," : "") + terms[i];
    keywords_.addKeywords(std::move(text), *app, marketKey(),
                          [&discovery = discovery_, app = *app, market = marketKey(), done = std::move(done)] {
                              // Uses the app and market captured with the request, so the
                              // suggestions are read for the pair that got the keywords even if
                              // the selection has moved on. This comes before `done`, and it needs
                              // the discovery model to be alive still.
                              discovery.load(app, market);
                              if (done) done();
                          });
}

void KeywordScreenModel::suggestionsAppeared() {
    discovery_.picker().setStatus(kSuggestionsStatus);
    // The check for a running scan matters because a new run would replace it whenever the sheet
    // is reopened. A finished scan that found nothing does not count, so reopening the sheet scans
    // again.
    if (discovery_.found().empty() && context_.selectedAppID() && !discovery_.isScanning()) {
        runDiscovery(kFindMoreLimit);
    }
}

void KeywordScreenModel::runDiscovery(std::int64_t limit) {
    const auto app = context_.selectedAppID();
    if (!app) return;
    discovery_.run(*app, marketKey(), limit);
}

void KeywordScreenModel::refreshAllNow() { context_.requestRefresh(true); }

}
