#pragma once

// What the tracked-keyword screen holds besides the shared keyword model: the table (rows in
// sort order), its selection, the sheets and prompts it has open and the requests behind them,
// and the actions of its toolbar, More menu and row menu. GUI thread only; the work runs in the
// context's background jobs.

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/keywords/KeywordSheetRequests.hpp"
#include "app/keywords/KeywordTableModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "engine/research/DiscoveryProgress.hpp"
#include "models/StoreApp.hpp"

namespace kestravo {

class AppContext;
class DiscoveryViewModel;

// The row menu of a set of rows, as it opens.
struct KeywordRowMenu {
    std::vector<TrackedKeywordRow> rows;
    QString copyToStoreTitle;
    // Known tags that at least one of the rows lacks, in the order of the tag list.
    std::vector<std::string> addableTags;
    // The rows' tags, sorted; none disables "Remove Tag".
    std::vector<std::string> removableTags;
    QString characterCountText;
};

class KeywordScreenModel : public QObject {
    Q_OBJECT

public:
    enum class Overlay { none, noSearchResults, noFilterMatches };

    static inline const std::string kRemoveFailure = "Could not remove keyword: ";
    static inline const std::string kSuggestionsStatus =
        "Found by checking keywords from your name, subtitle and description, their autocomplete, the keyword "
        "database, your category's top terms and the apps ranking next to you. Each Find More checks more.";
    static constexpr std::int64_t kFindMoreLimit = 80;
    static constexpr std::int64_t kDeepScanLimit = 300;
    // Competitors' keywords: phrases per ranking app, App Store pages read for the subtitles
    // nothing stored holds, and candidates at most.
    static constexpr std::int64_t kPhrasesPerApp = 8;
    static constexpr std::int64_t kSubtitlePageLimit = 25;
    static constexpr std::size_t kCompetitorCandidateLimit = 60;

    KeywordScreenModel(AppContext& context, KeywordsViewModel& keywords, DiscoveryViewModel& discovery,
                       QObject* parent = nullptr);

    KeywordsViewModel& keywords() { return keywords_; }
    KeywordTableModel& table() { return table_; }
    AppContext& context() { return context_; }
    // What discovery found for the selected app and market: the suggestions.
    DiscoveryViewModel& discovery() { return discovery_; }

    // The market of the selection now: the storefront with the selected app's platform.
    std::string marketKey() const;
    // The selected app in decimal (-1 without one), "-" and the market.
    std::string loadKey() const;
    // Starts over for the selection: no selected rows or keyword, and the tag names.
    void load();
    // The selected app as the library lists it.
    const std::optional<StoreApp>& selectedStoreApp() const;

    const std::set<std::int64_t>& selection() const { return selection_; }
    // The table's selection changed: the selected keyword follows it and the inspector opens.
    void setSelection(std::set<std::int64_t> keywordIds);

    bool filtersActive() const { return !keywords_.filters().isDefault(); }
    void clearFilters();
    // "Showing 3 of 12 keywords".
    QString filterStatusText() const;
    Overlay overlay() const;
    QString emptyStateDescription() const;
    static QString suggestionsButtonTitle(const std::optional<DiscoveryProgress>& progress, std::size_t found);
    // "Grid Art ranks for 3 untracked keywords in United States".
    QString suggestionsSubtitle() const;

    bool showingAddKeywords() const { return showingAddKeywords_; }
    void setShowingAddKeywords(bool showing);
    bool showingSuggestions() const { return showingSuggestions_; }
    void setShowingSuggestions(bool showing);
    bool showingFilters() const { return showingFilters_; }
    void setShowingFilters(bool showing);
    const std::optional<PickerRequest>& picker() const { return picker_; }
    void setPicker(std::optional<PickerRequest> request);
    const std::optional<CopyRequest>& copying() const { return copying_; }
    void setCopying(std::optional<CopyRequest> request);
    const std::optional<ImportRequest>& importing() const { return importing_; }
    void setImporting(std::optional<ImportRequest> request);

    // The New Tag prompt: its rows, its text, whether it is up.
    const std::vector<TrackedKeywordRow>& newTagFor() const { return newTagFor_; }
    const std::string& newTagName() const { return newTagName_; }
    void setNewTagName(std::string name) { newTagName_ = std::move(name); }
    bool showingNewTag() const { return showingNewTag_; }
    void setShowingNewTag(bool showing);
    void beginNewTag(std::vector<TrackedKeywordRow> rows);
    QString newTagMessage() const;
    // Why the typed name cannot be a tag; none when it can.
    std::optional<QString> newTagProblem() const;

    KeywordRowMenu rowMenu(const std::set<std::int64_t>& keywordIds) const;
    static QString copyToStoreTitle(std::size_t count);
    static std::int64_t characterCount(const std::vector<TrackedKeywordRow>& rows);
    // The terms joined by ",", no blank.
    static std::string termsText(const std::vector<TrackedKeywordRow>& rows);

    // Row actions; every one works on rows the table shows.
    // Untracks the rows together: they leave the table at once, or, on a failure that the error
    // message names, all stay.
    void deleteKeywords(const std::vector<TrackedKeywordRow>& rows);
    void refreshKeywords(const std::vector<TrackedKeywordRow>& rows);
    void applyTag(const std::vector<TrackedKeywordRow>& rows, const std::string& name);
    void removeTag(const std::string& name, const std::vector<TrackedKeywordRow>& rows);
    void copyToAnotherStore(const std::vector<TrackedKeywordRow>& rows);
    void extractCompetitorKeywords(const std::vector<TrackedKeywordRow>& rows);
    void longTailIdeas(const std::vector<TrackedKeywordRow>& rows);
    // The add action of the picker sheets: tracks the terms, then reads the suggestions again so
    // that the tracked ones leave them; `done` runs at the end.
    void addPickedKeywords(const std::vector<std::string>& terms, std::function<void()> done = {});
    // The suggestions sheet came up: it tells where suggestions come from, and scans when there
    // are none yet and no scan runs.
    void suggestionsAppeared();
    // Scans at most `limit` candidates for the selected app and market, replacing a running scan.
    void runDiscovery(std::int64_t limit);
    // One pass that reads every tracked keyword again.
    void refreshAllNow();

Q_SIGNALS:
    void selectionChanged();
    void sheetsChanged();

private:
    void changeTags(std::function<void(const TagRepository&, AppID, const std::string&)> change);

    AppContext& context_;
    KeywordsViewModel& keywords_;
    DiscoveryViewModel& discovery_;
    KeywordTableModel table_;
    std::set<std::int64_t> selection_;
    bool showingAddKeywords_ = false;
    bool showingSuggestions_ = false;
    bool showingFilters_ = false;
    std::optional<PickerRequest> picker_;
    std::optional<CopyRequest> copying_;
    std::optional<ImportRequest> importing_;
    std::vector<TrackedKeywordRow> newTagFor_;
    std::string newTagName_;
    bool showingNewTag_ = false;
};

}
