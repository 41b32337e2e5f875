#include "app/research/KeywordInspectorViewModel.hpp"

#include "engine/BestEffort.hpp"
#include "models/DayKey.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/InsightRepository.hpp"

namespace kestravo {

KeywordInspectorViewModel::KeywordInspectorViewModel(EngineContainer container, BackgroundJobs& jobs, QObject* parent)
    : QObject(parent), container_(std::move(container)), jobs_(jobs) {}

template <typename T, typename Signal> void KeywordInspectorViewModel::assign(T& field, T value, Signal changed) {
    if (field == value) return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void KeywordInspectorViewModel::setRangeDays(std::int64_t days) {
    assign(rangeDays_, days, &KeywordInspectorViewModel::historyChanged);
}

std::vector<RankPoint> KeywordInspectorViewModel::visibleHistory(const std::vector<RankPoint>& history,
                                                                 std::int64_t rangeDays) {
    if (rangeDays <= 0 || history.empty()) return history;
    // The range ends on the newest stored point, not today.
    const auto start = DayKey::adding(1 - rangeDays, history.back().day);
    if (!start) return history;
    std::vector<RankPoint> visible;
    for (const RankPoint& point : history) {
        if (point.day >= *start) visible.push_back(point);
    }
    return visible;
}

void KeywordInspectorViewModel::load(std::optional<AppID> appId, std::optional<std::int64_t> keywordId,
                                     std::string market) {
    load_.cancel();
    if (!appId || !keywordId) {
        assign(term_, {}, &KeywordInspectorViewModel::termChanged);
        assign(history_, {}, &KeywordInspectorViewModel::historyChanged);
        assign(competitors_, {}, &KeywordInspectorViewModel::competitorsChanged);
        assign(latestScore_, {}, &KeywordInspectorViewModel::latestScoreChanged);
        assign(scoreHistory_, {}, &KeywordInspectorViewModel::scoreHistoryChanged);
        assign(highlightAppId_, {}, &KeywordInspectorViewModel::highlightAppIdChanged);
        assign(lastUpdate_, {}, &KeywordInspectorViewModel::lastUpdateChanged);
        return;
    }
    selection_ = {*appId, *keywordId, std::move(market)};
    assign(isLoading_, true, &KeywordInspectorViewModel::loadingChanged);
    assign(errorMessage_, {}, &KeywordInspectorViewModel::errorMessageChanged);
    loadTerm();
}

template <typename Work, typename Apply>
void KeywordInspectorViewModel::step(Work work, Apply apply, void (KeywordInspectorViewModel::*next)()) {
    load_.start(
        std::move(work),
        [this, apply = std::move(apply), next](auto value) {
            apply(std::move(value));
            (this->*next)();
        },
        [this](const std::exception_ptr& error) { fail(error); });
}

void KeywordInspectorViewModel::loadTerm() {
    step([keywords = container_.keywords(), id = selection_.keyword] { return keywords.term(id); },
         [this](std::optional<std::string> term) {
             assign(term_, std::move(term), &KeywordInspectorViewModel::termChanged);
         },
         &KeywordInspectorViewModel::loadHistory);
}

void KeywordInspectorViewModel::loadHistory() {
    step([ranks = container_.ranks(),
          s = selection_] { return ranks.history(s.app, s.keyword, s.market, std::nullopt, std::nullopt); },
         [this](std::vector<RankPoint> history) {
             assign(history_, std::move(history), &KeywordInspectorViewModel::historyChanged);
         },
         &KeywordInspectorViewModel::loadLatestScore);
}

void KeywordInspectorViewModel::loadLatestScore() {
    step([scores = container_.scores(), s = selection_] { return scores.latest(s.keyword, s.market); },
         [this](std::optional<KeywordScore> score) {
             assign(latestScore_, std::move(score), &KeywordInspectorViewModel::latestScoreChanged);
         },
         &KeywordInspectorViewModel::loadScoreHistory);
}

void KeywordInspectorViewModel::loadScoreHistory() {
    step([scores = container_.scores(), s = selection_] { return scores.history(s.keyword, s.market); },
         [this](std::vector<KeywordScore> history) {
             assign(scoreHistory_, std::move(history), &KeywordInspectorViewModel::scoreHistoryChanged);
         },
         &KeywordInspectorViewModel::loadAppleWeek);
}

void KeywordInspectorViewModel::loadAppleWeek() {
    // Apple's weekly figures are kept per country and cover every platform but the Mac.
    const StoreMarket market = StoreMarket::fromKey(selection_.market);
    step(
        [repository = AppleTopTermRepository(container_.database()), market]() -> std::optional<Date> {
            if (market.platform == StorePlatform::mac) return std::nullopt;
            return besteffort::orNone([&] { return repository.activeWeek(market.country); });
        },
        [this](std::optional<Date> week) {
            assign(appleActiveWeek_, week, &KeywordInspectorViewModel::appleActiveWeekChanged);
        },
        &KeywordInspectorViewModel::loadInsight);
}

void KeywordInspectorViewModel::loadInsight() {
    step([repository = InsightRepository(container_.database()),
          s = selection_] { return besteffort::orNone([&] { return repository.latest(s.app, s.keyword, s.market); }); },
         [this](std::optional<AppKeywordInsight> insight) {
             assign(insight_, std::move(insight), &KeywordInspectorViewModel::insightChanged);
             assign(highlightAppId_, std::optional(selection_.app), &KeywordInspectorViewModel::highlightAppIdChanged);
         },
         &KeywordInspectorViewModel::loadRead);
}

void KeywordInspectorViewModel::loadRead() {
    step([reads = container_.reads(), s = selection_] { return reads.latest(s.keyword, s.market); },
         [this](std::optional<RankedSearch> read) {
             assign(competitors_, read ? read->competitors() : std::vector<Competitor>{},
                    &KeywordInspectorViewModel::competitorsChanged);
             assign(lastUpdate_, read ? std::optional(read->fetchedAt()) : std::nullopt,
                    &KeywordInspectorViewModel::lastUpdateChanged);
         },
         &KeywordInspectorViewModel::finish);
}

void KeywordInspectorViewModel::finish() { assign(isLoading_, false, &KeywordInspectorViewModel::loadingChanged); }

void KeywordInspectorViewModel::fail(const std::exception_ptr& error) {
    assign(errorMessage_, std::optional("Could not load keyword details: " + failureDescription(error)),
           &KeywordInspectorViewModel::errorMessageChanged);
    finish();
}

std::optional<std::optional<std::string>> KeywordInspectorViewModel::notesToSave(
    const std::string& text, const std::optional<std::string>& stored) {
    if (text == stored.value_or("")) return std::nullopt;
    const std::string trimmed(text::trimWhiteSpace(text));
    return trimmed.empty() ? std::optional<std::string>() : std::optional(trimmed);
}

void KeywordInspectorViewModel::saveNotes(AppID appId, std::int64_t keywordId, std::string market,
                                          std::optional<std::string> notes) {
    jobs_.run(
        this,
        [tracking = container_.tracking(), appId, keywordId, market = std::move(market), notes = std::move(notes)] {
            tracking.setNotes(appId, keywordId, market, notes);
        },
        [] {},
        [this](const std::exception_ptr& error) {
            Q_EMIT notesSaveFailed(QString::fromStdString("Could not save notes: " + failureDescription(error)));
        });
}

}
