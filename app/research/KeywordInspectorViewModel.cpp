/*
 * Fills the inspector's fields through a chain of seven database reads and announces each real
 * change with that field's own signal. A load stops the previous one, then hands a step counter to
 * the follower, which calls readStep until it returns none; each result goes to the apply overload
 * of its type, and the chain ends in finish or fail. The apply overloads, the clearing path and
 * the range setter all write through assign, so equal values stay silent. Notes saves run on a
 * separate serial queue, untouched by a new load.
 */
#include "app/research/KeywordInspectorViewModel.hpp"

#include "app/format/FailureText.hpp"
#include "app/format/RelativeTime.hpp"
#include "engine/BestEffort.hpp"
#include "models/DayKey.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/InsightRepository.hpp"

namespace kestravo {

KeywordInspectorViewModel::KeywordInspectorViewModel(EngineContainer container, BackgroundJobs& jobs,
                                                     std::shared_ptr<const NowProvider> now, QObject* parent)
    : QObject(parent), container_(std::move(container)), now_(std::move(now)), notesSaves_(jobs, this) {}

// The text is worked out at each call and no signal follows the passing of time, so a view has to
// ask again to keep it current.
std::optional<std::string> KeywordInspectorViewModel::updatedText() const {
    if (!lastUpdate_) return std::nullopt;
    return "Updated " + relativeTimeText(*lastUpdate_, now_->now());
}

// The field is stored before the signal goes out, so a slot reading the getter sees the new value.
// T is deduced from both the field and the value, which is why callers wrap plain values in
// std::optional; a bare {} takes its type from the field.
template <typename T, typename Signal> void KeywordInspectorViewModel::assign(T& field, T value, Signal changed) {
    if (field == value) return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void KeywordInspectorViewModel::setRangeDays(std::int64_t days) {
    assign(rangeDays_, days, &KeywordInspectorViewModel::historyChanged);
}

// Both ends of the range count, hence the 1 - rangeDays: with the newest point on the 30th and a
// range of 7, the start is 6 days earlier, the 24th, and the 24th to the 30th are kept. Needs the
// history ordered oldest first, since back() is taken as the newest. Days without a point are not
// filled in.
std::vector<RankPoint> KeywordInspectorViewModel::visibleHistory(const std::vector<RankPoint>& history,
                                                                 std::int64_t rangeDays) {
    if (rangeDays <= 0 || history.empty()) return history;
    // The range ends on the newest stored point, not today.
    const auto start = DayKey::adding(1 - rangeDays, history.back().day);
    // Without a computable start the history is shown uncut rather than empty.
    if (!start) return history;
    std::vector<RankPoint> visible;
    for (const RankPoint& point : history) {
        if (point.day >= *start) visible.push_back(point);
    }
    return visible;
}

void KeywordInspectorViewModel::load(std::optional<AppID> appId, std::optional<std::int64_t> keywordId,
                                     std::string market) {
    // Stopped before anything is cleared or replaced, so that a step of the old selection can't
    // land among the new one's values.
    load_.stop();
    if (!appId || !keywordId) {
        assign(term_, {}, &KeywordInspectorViewModel::termChanged);
        assign(history_, {}, &KeywordInspectorViewModel::historyChanged);
        assign(competitors_, {}, &KeywordInspectorViewModel::competitorsChanged);
        assign(latestScore_, {}, &KeywordInspectorViewModel::latestScoreChanged);
        assign(scoreHistory_, {}, &KeywordInspectorViewModel::scoreHistoryChanged);
        assign(highlightAppId_, {}, &KeywordInspectorViewModel::highlightAppIdChanged);
        assign(lastUpdate_, {}, &KeywordInspectorViewModel::lastUpdateChanged);
        assign(isLoading_, false, &KeywordInspectorViewModel::loadingChanged);
        return;
    }
    // Kept as a member because the insight step later takes the highlighted app from it.
    selection_ = {*appId, *keywordId, std::move(market)};
    // The old values stay in place until their step arrives, so a view passes from old to new
    // without an empty state between.
    assign(isLoading_, true, &KeywordInspectorViewModel::loadingChanged);
    assign(errorMessage_, {}, &KeywordInspectorViewModel::errorMessageChanged);
    // The reading lambda owns copies of the container and the selection, as it runs off the GUI
    // thread; the other three touch the model's fields.
    load_.follow([container = container_, selection = selection_,
                  step = 0]() mutable { return readStep(container, selection, step++); },
                 [this](Step step) { std::visit([this](auto& value) { apply(std::move(value)); }, step); },
                 [this] { finish(); }, [this](const std::exception_ptr& error) { fail(error); });
}

// The outer optional means "no more steps", while an empty value inside a Step is a result like
// any other: a missing term still reaches apply and clears term_, and the load goes on.
std::optional<KeywordInspectorViewModel::Step> KeywordInspectorViewModel::readStep(const EngineContainer& container,
                                                                                   const Selection& s, int step) {
    switch (step) {
        case 0: return Step(container.keywords().term(s.keyword));
        case 1: return Step(container.ranks().history(s.app, s.keyword, s.market, std::nullopt, std::nullopt));
        case 2: return Step(container.scores().latest(s.keyword, s.market));
        case 3: return Step(container.scores().history(s.keyword, s.market));
        case 4: {
            // Apple's weekly figures are kept per country and cover every platform but the Mac. A
            // failed read is no failure of the load.
            const StoreMarket market = StoreMarket::fromKey(s.market);
            // An empty week rather than none: returning none here would end the load before the
            // insight and the newest read.
            if (market.platform == StorePlatform::mac) return Step(std::optional<Date>());
            return Step(besteffort::orNone(
                [&] { return AppleTopTermRepository(container.database()).activeWeek(market.country); }));
        }
        case 5:
            return Step(besteffort::orNone(
                [&] { return InsightRepository(container.database()).latest(s.app, s.keyword, s.market); }));
        case 6: return Step(container.reads().latest(s.keyword, s.market));
        default: return std::nullopt;
    }
}

void KeywordInspectorViewModel::apply(std::optional<std::string> term) {
    assign(term_, std::move(term), &KeywordInspectorViewModel::termChanged);
}

void KeywordInspectorViewModel::apply(std::vector<RankPoint> history) {
    assign(history_, std::move(history), &KeywordInspectorViewModel::historyChanged);
}

void KeywordInspectorViewModel::apply(std::optional<KeywordScore> latest) {
    assign(latestScore_, std::move(latest), &KeywordInspectorViewModel::latestScoreChanged);
}

void KeywordInspectorViewModel::apply(std::vector<KeywordScore> history) {
    assign(scoreHistory_, std::move(history), &KeywordInspectorViewModel::scoreHistoryChanged);
}

void KeywordInspectorViewModel::apply(std::optional<Date> appleWeek) {
    assign(appleActiveWeek_, appleWeek, &KeywordInspectorViewModel::appleActiveWeekChanged);
}

// The highlight is set with this step even when there is no insight, because it depends on the
// selection alone.
void KeywordInspectorViewModel::apply(std::optional<AppKeywordInsight> insight) {
    assign(insight_, std::move(insight), &KeywordInspectorViewModel::insightChanged);
    assign(highlightAppId_, std::optional(selection_.app), &KeywordInspectorViewModel::highlightAppIdChanged);
}

// Competitors and update time come from the same read, so a selection never read clears both.
void KeywordInspectorViewModel::apply(std::optional<RankedSearch> read) {
    assign(competitors_, read ? read->competitors() : std::vector<Competitor>{},
           &KeywordInspectorViewModel::competitorsChanged);
    assign(lastUpdate_, read ? std::optional(read->fetchedAt()) : std::nullopt,
           &KeywordInspectorViewModel::lastUpdateChanged);
}

void KeywordInspectorViewModel::finish() { assign(isLoading_, false, &KeywordInspectorViewModel::loadingChanged); }

// Steps applied before the failure keep their values. The message is set before loading ends, so a
// slot on loadingChanged already finds it.
void KeywordInspectorViewModel::fail(const std::exception_ptr& error) {
    assign(errorMessage_, std::optional("Could not load keyword details: " + failureSentence(error)),
           &KeywordInspectorViewModel::errorMessageChanged);
    finish();
}

// The outer none means "don't save"; an inner none means "clear the notes". Comparison comes
// before trimming: with "abc" stored, "abc" gives no save, " abc " saves "abc", and blanks alone
// clear the notes.
std::optional<std::optional<std::string>> KeywordInspectorViewModel::notesToSave(
    const std::string& text, const std::optional<std::string>& stored) {
    if (text == stored.value_or("")) return std::nullopt;
    const std::string trimmed(text::trimWhiteSpace(text));
    return trimmed.empty() ? std::optional<std::string>() : std::optional(trimmed);
}

// The target is passed in rather than taken from selection_, so notes can still be stored for a
// row after the selection has moved on.
void KeywordInspectorViewModel::saveNotes(AppID appId, std::int64_t keywordId, std::string market,
                                          std::optional<std::string> notes) {
    notesSaves_.run(
        [tracking = container_.tracking(), appId, keywordId, market = std::move(market), notes = std::move(notes)] {
            tracking.setNotes(appId, keywordId, market, notes);
        },
        [] {},
        [this](const std::exception_ptr& error) {
            Q_EMIT notesSaveFailed(QString::fromStdString("Could not save notes: " + failureSentence(error)));
        });
}

}
