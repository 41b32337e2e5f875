/*
 * Turns app titles and subtitles into search phrases and finds where a competitor and the own app
 * rank for them. The phrases all come from keywordCandidates, which extractKeywords feeds with a
 * stored competitor and rankingAppsPhrases with a list of apps whose missing subtitles it looks up
 * first. An analysis is analysisPhrases followed by analyzePhrases, which takes each phrase
 * through a keyword id, a search read and a score to a row; analyze runs the two inside a stream.
 */
#include "engine/research/CompetitorService.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <unordered_set>

#include "engine/BestEffort.hpp"
#include "models/Integer.hpp"
#include "models/Text.hpp"
#include "scoring/KeywordMining.hpp"
#include "scoring/TextMatch.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;

constexpr std::size_t kLongestPhrase = 3;

// The window tests of a phrase candidate: no excluded word, a word that carries meaning, no
// one-character word, no stop word at its edges ("to do" may open a phrase), not numbers
// only.
bool isCandidate(std::span<const std::string> words, const std::unordered_set<std::string>& excluded,
                 const StopWords& stopWords) {
    auto stop = [&](const std::string& word) { return stopWords.contains(word); };
    // An excluded word rejects the whole window and is not cut out of it, so the words on either
    // side of it are never joined into a phrase the text does not contain.
    if (std::ranges::any_of(words, [&](const std::string& word) { return excluded.contains(word); })) return false;
    if (std::ranges::all_of(words, stop)) return false;
    if (std::ranges::any_of(words, [](const std::string& word) { return text::graphemeCount(word) <= 1; }))
        return false;
    // The exception serves three-word windows: "to do list" can pass, while "to do" alone, if both
    // are stop words, has already failed the all-stop-words test.
    if (stop(words.front())) {
        const bool opensWithToDo = words.size() >= 2 && words[0] == "to" && words[1] == "do";
        if (!opensWithToDo) return false;
    }
    if (stop(words.back())) return false;
    // Numbers may stand beside other words: "10 minute workout" passes this test and "365" alone
    // does not. In "7 minute workout" it is the one-character test that turns the window away.
    return !std::ranges::all_of(words, [](const std::string& word) { return parseInteger(word).has_value(); });
}

} // namespace

// Members are initialised in their declared order, so database_ takes its copy before apps_,
// declared last, moves the argument away.
CompetitorService::CompetitorService(AppDatabase database, std::shared_ptr<const AppLookup> lookup,
                                     std::shared_ptr<const AppPageReading> pages, KeywordReadService keywordReadService,
                                     std::shared_ptr<const NowProvider> now)
    : database_(database),
      lookup_(std::move(lookup)),
      pages_(std::move(pages)),
      keywordReadService_(std::move(keywordReadService)),
      now_(std::move(now)),
      apps_(std::move(database)) {}

std::vector<std::string> CompetitorService::keywordCandidates(std::string_view title,
                                                              const std::optional<std::string>& subtitle,
                                                              std::string_view developerName, std::int64_t limit,
                                                              bool excludeBrand, const StopWords& stopWords) {
    // The equality test at the end relies on this: a size never equals a negative limit, so
    // nothing would be cut off.
    if (limit <= 0) return {};
    const std::string splitTitle = KeywordMining::splitCamelCase(title);
    // The full stop keeps no token of its own: windows run on from the title into the subtitle.
    const auto words = TextMatch::tokens(splitTitle + " . " + subtitle.value_or(""));
    std::unordered_set<std::string> excluded;
    if (excludeBrand) {
        // The same split title as in words is used, so the tokens match. With them excluded, the
        // phrases come from the subtitle alone.
        for (auto& word : TextMatch::tokens(splitTitle)) excluded.insert(std::move(word));
    }
    for (auto& word : TextMatch::tokens(developerName)) excluded.insert(std::move(word));

    // Phrases of one length can only repeat phrases of the same length, and each length's
    // windows are visited in text order, so the lists come out already ordered.
    std::array<std::vector<std::string>, kLongestPhrase> byLength;
    for (std::size_t length = 1; length <= kLongestPhrase; ++length) {
        std::unordered_set<std::string> seen;
        // Written as a sum because sizes are unsigned: with two words and length 3, a subtraction
        // would wrap round. Four words give the starts 0 and 1.
        for (std::size_t start = 0; start + length <= words.size(); ++start) {
            const std::span window(words.data() + start, length);
            if (!isCandidate(window, excluded, stopWords)) continue;
            std::string phrase = TextMatch::joined(window, " ");
            if (seen.insert(phrase).second) byLength[length - 1].push_back(std::move(phrase));
        }
    }
    std::vector<std::string> phrases;
    // Goes from the three-word list down to single words. If "habit", "tracker" and "widget" lose
    // no window, a limit of 4 gives "habit tracker widget", "habit tracker", "tracker widget" and
    // "habit".
    for (auto list = byLength.rbegin(); list != byLength.rend(); ++list) {
        for (auto& phrase : *list) {
            if (static_cast<std::int64_t>(phrases.size()) == limit) return phrases;
            phrases.push_back(std::move(phrase));
        }
    }
    return phrases;
}

std::vector<std::string> CompetitorService::extractKeywords(AppID competitorId, const std::string& marketKey) const {
    const auto app = apps_.competitor(competitorId, marketKey);
    if (!app) return {};
    return keywordCandidates(app->name, app->subtitle, app->developerName, kPhraseLimit, true);
}

std::optional<std::string> CompetitorService::pageSubtitle(AppID appId, const std::string& marketKey) const {
    return orNone([&] { return pages_->appPage(appId, marketKey).subtitle; });
}

JobStream<CompetitorKeywordRow> CompetitorService::analyze(AppID competitorId, AppID ownAppId, std::string marketKey,
                                                           std::int64_t budget) const {
    // The job holds its own copy of the service and the market key, so it does not need this
    // object to stay alive.
    return JobStream<CompetitorKeywordRow>(
        [service = *this, competitorId, ownAppId, marketKey = std::move(marketKey), budget](const auto& yield) {
            service.analyzePhrases(service.analysisPhrases(competitorId, marketKey, budget), competitorId, ownAppId,
                                   marketKey, yield);
        });
}

std::vector<std::string> CompetitorService::analysisPhrases(AppID competitorId, const std::string& marketKey,
                                                            std::int64_t budget) const {
    auto phrases =
        orNone([&] { return extractKeywords(competitorId, marketKey); }).value_or(std::vector<std::string>{});
    // A budget of -1 gets here even without phrases, since 0 > -1; the clamp makes that a resize
    // to 0, where a bare cast to size_t would ask for a huge list. The tail is cut, so the longer
    // phrases stay.
    if (static_cast<std::int64_t>(phrases.size()) > budget)
        phrases.resize(static_cast<std::size_t>(std::max<std::int64_t>(budget, 0)));
    return phrases;
}

void CompetitorService::analyzePhrases(const std::vector<std::string>& phrases, AppID competitorId, AppID ownAppId,
                                       const std::string& marketKey,
                                       const JobStream<CompetitorKeywordRow>::Yield& yield) const {
    for (const auto& phrase : phrases) {
        if (isCancelled()) return;
        // The read and the score are both looked up by this id, so a phrase that cannot get one
        // sends no row.
        const auto keywordId = orNone([&] { return KeywordRepository(database_).findOrCreate(phrase, now_->now()); });
        if (!keywordId) continue;
        // A search cut short by the stop ends the job: its row would read as "not ranked".
        const auto read = orNone([&] { return keywordReadService_.read(*keywordId, phrase, marketKey, false); });
        const auto score = orNone([&] { return ScoreRepository(database_).latest(*keywordId, marketKey); });

        CompetitorKeywordRow row;
        row.term = phrase;
        if (read) {
            row.competitorRank = read->position(competitorId);
            row.ownRank = read->position(ownAppId);
        }
        if (score) {
            row.popularity = score->popularity;
            row.difficulty = score->difficulty;
        }
        yield(std::move(row));
    }
}

std::vector<std::string> CompetitorService::rankingAppsPhrases(const std::vector<Competitor>& apps,
                                                               const std::string& marketKey, std::int64_t perApp,
                                                               std::int64_t pageLimit,
                                                               const AppsProgress& progress) const {
    std::vector<const Competitor*> distinct;
    std::unordered_set<std::int64_t> seen;
    for (const auto& app : apps) {
        if (seen.insert(app.id.rawValue).second) distinct.push_back(&app);
    }
    const auto total = static_cast<std::int64_t>(distinct.size());
    std::vector<std::string> phrases;
    std::int64_t pagesAsked = 0;
    for (std::int64_t done = 0; done < total; ++done) {
        checkCancellation();
        const Competitor& app = *distinct[static_cast<std::size_t>(done)];
        std::optional<std::string> subtitle = app.subtitle;
        if (!subtitle) {
            const auto stored = orNone([&] { return apps_.competitor(app.id, marketKey); });
            if (stored) subtitle = stored->subtitle;
        }
        if (!subtitle && pagesAsked < pageLimit) {
            // Counted before the read, so a failed one uses up the limit too: with a pageLimit of
            // 2 and two failures, no third page is asked for.
            ++pagesAsked;
            subtitle = pageSubtitle(app.id, marketKey);
        }
        // An app still without a subtitle adds nothing, as its title's words are excluded. Phrases
        // are not compared between apps, so one shared by two apps can appear twice.
        std::ranges::move(keywordCandidates(app.name, subtitle, app.developerName, perApp, true),
                          std::back_inserter(phrases));
        progress(done + 1, total);
    }
    return phrases;
}
}
