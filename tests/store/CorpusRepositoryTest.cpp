/*
 * Pins down how the corpus of search terms is stored and read back. Sightings of a term are merged
 * by `upsert` and found again by `search`, a crawl queue hands out terms until they are marked
 * done, and weekly popularity is saved as history. Countries are kept apart throughout. The
 * history tests also separate having a point for a week from having looked that week up.
 */
#include "store/CorpusRepository.hpp"
#include "store/StoreFixture.hpp"

namespace kestravo {
namespace {

using Source = CorpusTerm::Source;

CorpusTerm term(const char* text, Source source, std::optional<std::int64_t> popularity = std::nullopt,
                std::optional<std::string> genre = std::nullopt) {
    // The 1999 date is a decoy: `upsert` stamps the day it is given, so this one must not appear
    // in a stored row.
    return {"us", text, source, popularity, std::move(genre), "1999-01-01"};
}

class CorpusTest : public testing::StoreTest {
protected:
    // Forces the country and keeps only the texts, so that the tests below compare filters and
    // order alone.
    std::vector<std::string> search(CorpusRepository::Query query) const {
        query.country = "us";
        std::vector<std::string> terms;
        for (const auto& t : corpus.search(query)) terms.push_back(t.term);
        return terms;
    }

    CorpusRepository corpus{db};
};

TEST_F(CorpusTest, UpsertMergesSightings) {
    corpus.upsert({term("photo", Source::apple, 40, "GAMES"), term("video", Source::autocomplete)}, "2025-03-01");
    // The second sighting strengthens a term but never weakens it. "photo" stays an Apple term
    // with its 40 and genre although this row has neither, and "video" rises from autocomplete to
    // Apple with 12. The first day seen stays and the last moves on.
    corpus.upsert({term("photo", Source::autocomplete), term("video", Source::apple, 12)}, "2025-03-05");
    const auto stored = corpus.search({"us"});
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], (CorpusTerm{"us", "photo", Source::apple, 40, "GAMES", "2025-03-01"}));
    EXPECT_EQ(stored[1], (CorpusTerm{"us", "video", Source::apple, 12, std::nullopt, "2025-03-01"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM corpusTerm WHERE lastSeen = '2025-03-05'"), 2);
    EXPECT_EQ(corpus.count("us"), (std::pair<std::int64_t, std::int64_t>{2, 0}));
    EXPECT_EQ(corpus.count("fr"), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(corpus.counts(), (std::map<std::string, std::int64_t>{{"us", 2}}));
}

TEST_F(CorpusTest, SearchFiltersAndOrders) {
    corpus.upsert({term("50% off", Source::apple, 40), term("a_b", Source::apple, 40),
                   term("back\\slash", Source::autocomplete), term("500 off", Source::apple, 90),
                   term("axb", Source::autocomplete, 10, "GAMES"), term("ab", Source::apple, 40)},
                  "2025-03-01");
    // Highest popularity first and terms without one last. Ties go to the shorter text, so the
    // three terms with 40 come out at 2, 3 and 7 characters.
    EXPECT_EQ(search({}), (std::vector<std::string>{"500 off", "ab", "a_b", "50% off", "axb", "back\\slash"}));
    // The text is matched literally: as a LIKE wildcard, the percent sign would let in "500 off"
    // too, and the underscore below "axb".
    EXPECT_EQ(search({.contains = "50%"}), std::vector<std::string>{"50% off"});
    EXPECT_EQ(search({.contains = "A_B."}), std::vector<std::string>{"a_b"});
    EXPECT_EQ(search({.contains = "\\"}), std::vector<std::string>{"back\\slash"});
    // Blank text normalises to nothing and filters nothing.
    EXPECT_EQ(search({.contains = "  "}).size(), 6u);
    EXPECT_EQ(search({.minPopularity = 40}), (std::vector<std::string>{"500 off", "ab", "a_b", "50% off"}));
    // An upper bound keeps terms of unknown popularity, while the lower bound above drops them.
    // Both bounds are inclusive.
    EXPECT_EQ(search({.maxPopularity = 10}), (std::vector<std::string>{"axb", "back\\slash"}));
    EXPECT_EQ(search({.source = Source::autocomplete, .genre = "GAMES"}), std::vector<std::string>{"axb"});
    EXPECT_TRUE(search({.limit = 0}).empty());
    // A negative limit means no limit, unlike 0.
    EXPECT_EQ(search({.limit = -1}).size(), 6u);
}

TEST_F(CorpusTest, CrawlFrontier) {
    corpus.enqueue({"b", "a"}, "us", 1);
    // "a" is already queued and keeps its 1, so only "ab" is added with 2.
    corpus.enqueue({"a", "ab"}, "us", 2);
    corpus.markDone("b", "us");
    // Queuing a finished term again does not reopen it, and marking an unknown one done adds
    // nothing. That leaves one done out of three.
    corpus.enqueue({"b"}, "us", 0);
    corpus.markDone("missing", "us");
    EXPECT_EQ(corpus.pending("us", 10), (std::vector<std::pair<std::string, std::int64_t>>{{"a", 1}, {"ab", 2}}));
    EXPECT_EQ(corpus.pending("us", 1).size(), 1u);
    EXPECT_EQ(corpus.crawlProgress("us"), (std::pair<std::int64_t, std::int64_t>{1, 3}));
    EXPECT_EQ(corpus.crawlProgress("de"), (std::pair<std::int64_t, std::int64_t>{0, 0}));
}

TEST_F(CorpusTest, HistoryIsLookedUpByTheNormalisedTerm) {
    // Saving takes the term as given. Were "Photo" normalised here, its 1 would replace the 30 of
    // the same week.
    corpus.saveHistory({{"photo", "2025-03-09", 40}, {"photo", "2025-03-02", 30}, {"Photo", "2025-03-02", 1}}, "us");
    // A later save for the same term and week overwrites the value.
    corpus.saveHistory({{"photo", "2025-03-09", 45}}, "us");
    EXPECT_EQ(corpus.history(" PHOTO.", "us"),
              (std::vector<std::pair<std::string, std::int64_t>>{{"2025-03-02", 30}, {"2025-03-09", 45}}));
    EXPECT_EQ(corpus.historyWeeks("us"), (std::set<std::string>{"2025-03-02", "2025-03-09"}));
    EXPECT_TRUE(corpus.history("photo", "de").empty());
}

TEST_F(CorpusTest, AWeekIsKnownPerTermByItsPointOrItsLookup) {
    corpus.saveHistory({{"photo", "2025-03-02", 30}}, "us");
    // The second list names the terms that were looked up. "absent" has no point, yet its week
    // counts as known, so an empty answer is remembered too.
    corpus.saveHistoryWeek({{"video", "2025-03-09", 20}}, {"video", "absent"}, "2025-03-09", "us");
    corpus.saveHistoryWeek({}, {"absent"}, "2025-03-09", "us");
    corpus.saveHistoryWeek({}, {"photo"}, "2025-03-16", "de");
    // Every term asked for gets an entry, "new" with an empty set. The German lookup of "photo"
    // must not add 2025-03-16 here.
    EXPECT_EQ(corpus.knownHistoryWeeks({"photo", "video", "absent", "new"}, "us"),
              (std::map<std::string, std::set<std::string>>{
                  {"photo", {"2025-03-02"}}, {"video", {"2025-03-09"}}, {"absent", {"2025-03-09"}}, {"new", {}}}));
    EXPECT_EQ(corpus.history("video", "us"), (std::vector<std::pair<std::string, std::int64_t>>{{"2025-03-09", 20}}));
    EXPECT_EQ(corpus.historyWeeks("us"), (std::set<std::string>{"2025-03-02", "2025-03-09"}));
}

} // namespace
} // namespace kestravo
