#pragma once

// The keyword inspector's data for one selection (an app, a tracked keyword, a market), read from
// the database alone: the keyword's text, the app's whole rank history, the newest score and the
// score history, the app's newest insight, the market's active Apple week and the newest read's
// competitors. A load fills them in step by step; a newer load supersedes an older one, whose
// later steps and failure never arrive. The rank history is cut to the chosen range in memory.

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/ProgressFollower.hpp"
#include "app/bridge/SerialJobs.hpp"
#include "engine/EngineContainer.hpp"
#include "models/AppKeywordInsight.hpp"
#include "models/Clock.hpp"
#include "models/KeywordScore.hpp"
#include "models/RankedSearch.hpp"
#include "models/TrackedKeyword.hpp"

namespace kestravo {

class KeywordInspectorViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kDefaultRangeDays = 30;

    // `jobs` runs the notes saves, which nobody cancels; it must outlive the model's work. `now` is
    // the time the "Updated …" text counts from.
    KeywordInspectorViewModel(EngineContainer container, BackgroundJobs& jobs,
                              std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>(),
                              QObject* parent = nullptr);

    const std::optional<std::string>& term() const { return term_; }
    const std::vector<RankPoint>& history() const { return history_; }
    const std::vector<Competitor>& competitors() const { return competitors_; }
    const std::optional<KeywordScore>& latestScore() const { return latestScore_; }
    const std::vector<KeywordScore>& scoreHistory() const { return scoreHistory_; }
    const std::optional<Date>& appleActiveWeek() const { return appleActiveWeek_; }
    const std::optional<AppKeywordInsight>& insight() const { return insight_; }
    const std::optional<AppID>& highlightAppId() const { return highlightAppId_; }
    const std::optional<Date>& lastUpdate() const { return lastUpdate_; }
    // "Updated 3 hours ago", counted from now; none without a read.
    std::optional<std::string> updatedText() const;
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    // Days of rank history to show; 0 (or less) shows all of it.
    std::int64_t rangeDays() const { return rangeDays_; }
    void setRangeDays(std::int64_t days);
    // The history cut to the range, ending on the newest stored point.
    std::vector<RankPoint> visibleHistory() const { return visibleHistory(history_, rangeDays_); }
    static std::vector<RankPoint> visibleHistory(const std::vector<RankPoint>& history, std::int64_t rangeDays);

    // Loads the selection's details; without an app or a keyword it clears them without reading.
    void load(std::optional<AppID> appId, std::optional<std::int64_t> keywordId, std::string market);

    // Stores the notes of a tracked keyword (none clears them); a failure is announced by
    // notesSaveFailed. Saves are not cancelled, and each waits for the one before it, so the
    // text saved last is the text stored.
    void saveNotes(AppID appId, std::int64_t keywordId, std::string market, std::optional<std::string> notes);
    // What saving the edited text would store: none when the text equals the stored notes (none
    // counting as empty), else the text trimmed, an empty result clearing the notes.
    static std::optional<std::optional<std::string>> notesToSave(const std::string& text,
                                                                 const std::optional<std::string>& stored);

Q_SIGNALS:
    void termChanged();
    // The history or the range changed, and with them the visible history.
    void historyChanged();
    void competitorsChanged();
    void latestScoreChanged();
    void scoreHistoryChanged();
    void appleActiveWeekChanged();
    void insightChanged();
    void highlightAppIdChanged();
    void lastUpdateChanged();
    void loadingChanged();
    void errorMessageChanged();
    // "Could not save notes: …", for the keyword table's message line.
    void notesSaveFailed(const QString& message);

private:
    struct Selection {
        AppID app;
        std::int64_t keyword = 0;
        std::string market;
    };

    // What one step of a load read, in the order of the steps: the term, the rank history, the
    // latest score, the score history, the Apple week, the insight and the newest read.
    using Step = std::variant<std::optional<std::string>, std::vector<RankPoint>, std::optional<KeywordScore>,
                              std::vector<KeywordScore>, std::optional<Date>, std::optional<AppKeywordInsight>,
                              std::optional<RankedSearch>>;
    // The step of that number, read off the GUI thread; none after the last.
    static std::optional<Step> readStep(const EngineContainer& container, const Selection& selection, int step);

    void apply(std::optional<std::string> term);
    void apply(std::vector<RankPoint> history);
    void apply(std::optional<KeywordScore> latest);
    void apply(std::vector<KeywordScore> history);
    void apply(std::optional<Date> appleWeek);
    void apply(std::optional<AppKeywordInsight> insight);
    void apply(std::optional<RankedSearch> read);
    void finish();
    void fail(const std::exception_ptr& error);

    template <typename T, typename Signal> void assign(T& field, T value, Signal changed);

    EngineContainer container_;
    std::shared_ptr<const NowProvider> now_;
    Selection selection_;
    std::optional<std::string> term_;
    std::vector<RankPoint> history_;
    std::vector<Competitor> competitors_;
    std::optional<KeywordScore> latestScore_;
    std::vector<KeywordScore> scoreHistory_;
    std::optional<Date> appleActiveWeek_;
    std::optional<AppKeywordInsight> insight_;
    std::optional<AppID> highlightAppId_;
    std::int64_t rangeDays_ = kDefaultRangeDays;
    std::optional<Date> lastUpdate_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    // One task reads the steps in turn and hands each on as soon as it is read.
    ProgressFollower<Step> load_;
    SerialJobs notesSaves_;
};

}
