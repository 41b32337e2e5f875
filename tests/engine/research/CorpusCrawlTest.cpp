/*
 * Runs the autocomplete crawl against scripted hint answers and checks the progress it yields, the
 * prefixes it asks for and the frontier it leaves in the database. A run seeds the letters, takes
 * pending prefixes with the shallowest first, stores the hints as terms and marks the prefix done,
 * adding longer prefixes when the list was full. Because the frontier is stored, a later run goes
 * on where an earlier one paused, failed or was cancelled. The budget limits lookups, not terms.
 */
#include "engine/EngineFixture.hpp"
#include "engine/research/ResearchFixture.hpp"

namespace kestravo::testing {
namespace {

using Progress = CorpusProgress;
using Frontier = std::vector<std::pair<std::string, std::int64_t>>;

const std::string kPaused3 = "Paused after 3 lookups. Run again to continue.";

// `count` hints for every prefix: "<prefix> 0", "<prefix> 1", ...
FakeAnswer hintsOf(const std::string& prefix, int count) {
    std::vector<std::pair<std::string, std::optional<std::string>>> entries;
    for (int i = 0; i < count; ++i) entries.emplace_back(prefix + " " + std::to_string(i), "1");
    return FakeAnswer::ok(formats::hintsPlist(entries), "text/xml");
}

class CorpusCrawlTest : public ResearchTest {
protected:
    std::vector<Progress> crawl(std::int64_t budget, std::int64_t maxDepth = 3) {
        return corpus(Data::none).crawlAutocomplete("us", budget, maxDepth).collect();
    }
    // The limit of 1000 is well above what the tests that compare the whole frontier leave
    // pending.
    Frontier pending() const { return CorpusRepository(db).pending("us", 1000); }
};

TEST_F(CorpusCrawlTest, ABudgetOfNothingOnlySeedsTheLetters) {
    // The values are prefixes done, prefixes known, hints taken in this run, whether the run goes
    // on, and the message. A budget of 0 still seeds the 26 letters, so the next run has work.
    EXPECT_EQ(crawl(0), (std::vector<Progress>{{0, 26, 0, false, "Paused after 0 lookups. Run again to continue."}}));
    EXPECT_TRUE(h.store.received().empty());
    EXPECT_EQ(pending().front(), (std::pair<std::string, std::int64_t>{"a", 1}));
}

TEST_F(CorpusCrawlTest, AFirstRunLooksUpTheLettersInOrderAndExpandsFullLists) {
    hints([](const std::string& prefix) { return hintsOf(prefix, 10); });
    // Three full lists of ten give 30 hints, and each letter gets 26 children, so 26 + 3 * 26 =
    // 104 prefixes are known. The children are at depth 2 and wait behind the remaining letters,
    // with "cz" last.
    EXPECT_EQ(crawl(3), (std::vector<Progress>{{3, 104, 30, false, kPaused3}}));
    EXPECT_EQ(hintPrefixes(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CorpusRepository(db).count("us"), (std::pair<std::int64_t, std::int64_t>{0, 30}));
    const auto frontier = pending();
    EXPECT_EQ(frontier.front(), (std::pair<std::string, std::int64_t>{"d", 1}));
    EXPECT_EQ(frontier.back(), (std::pair<std::string, std::int64_t>{"cz", 2}));
    // Each lookup is spaced on the store's host.
    EXPECT_EQ(h.spacing(), (std::vector<double>{3.0, 3.0}));
}

TEST_F(CorpusCrawlTest, ReportsAfterEveryFifthLookupWithThePrefixJustLookedUp) {
    hints([](const std::string&) { return hintsOf("", 0); });
    // Reports come after lookups 5 and 10 and once more at the end, where the flag turns false.
    // Empty lists add no children, so the total stays at 26.
    EXPECT_EQ(crawl(12),
              (std::vector<Progress>{{5, 26, 0, true, "Autocomplete: \u201ce\u201d"},
                                     {10, 26, 0, true, "Autocomplete: \u201cj\u201d"},
                                     {12, 26, 0, false, "Paused after 12 lookups. Run again to continue."}}));
}

TEST_F(CorpusCrawlTest, ACrawlWithNothingLeftIsComplete) {
    // Nine hints are one short of a full list, so no prefix gets children and the crawl can
    // finish: 26 * 9 = 234.
    hints([](const std::string&) { return hintsOf("", 9); });
    EXPECT_EQ(crawl(600).back(), (Progress{26, 26, 234, false, "Autocomplete crawl complete"}));
    EXPECT_EQ(hintPrefixes().size(), 26u);
    // The letters are not seeded as pending again once they are done, so a second run asks for
    // nothing and takes 0 hints.
    EXPECT_EQ(crawl(600), (std::vector<Progress>{{26, 26, 0, false, "Autocomplete crawl complete"}}));
    EXPECT_EQ(hintPrefixes().size(), 26u);
}

TEST_F(CorpusCrawlTest, ChildrenDependOnTheDepthAndAFullList) {
    const auto stub = std::make_shared<StubHints>();
    // Twelve entries, but the blank one is not a term, which leaves eleven.
    std::vector<SearchHint> twelve{{"  ", std::nullopt}};
    for (int i = 0; i < 11; ++i) twelve.push_back({"Photo " + std::to_string(i), std::nullopt});
    stub->set("ph", "us", twelve);
    // A full list at depth 3, the deepest allowed here, so its hints are taken but no children
    // follow.
    stub->set("photo ", "us", std::vector<SearchHint>(10, {"photo x", std::nullopt}));
    stub->set("q", "us", std::vector<SearchHint>(9, {"quiz", std::nullopt}));
    const CorpusRepository repository(db);
    repository.enqueue(CorpusService::crawlLetters(), "us", 1);
    // Leaves "q" as the only open letter, so the budget of 3 reaches one prefix at each depth.
    for (const auto& letter : CorpusService::crawlLetters()) {
        if (letter != "q") repository.markDone(letter, "us");
    }
    repository.enqueue({"ph"}, "us", 2);
    repository.enqueue({"photo "}, "us", 3);

    const CorpusService service(db, stub, {}, std::nullopt, h.clock);
    // Done are 25 letters plus the 3 looked up. Known are 26 letters, the 2 prefixes added here
    // and 11 children of "ph", which makes 39. Repeated hints are counted each time, as the ten
    // equal "photo x" show.
    EXPECT_EQ(service.crawlAutocomplete("us", 3, 3).collect().back(),
              (Progress{28, 39, 9 + 11 + 10, false, "Paused after 3 lookups. Run again to continue."}));
    EXPECT_EQ(stub->calls(), (std::vector<std::string>{"q@us", "ph@us", "photo @us"}));
    Frontier children;
    // The children of "ph" are its own hints in lower case with a trailing space, not the prefix
    // plus a letter as for single letters.
    for (int i = 0; i < 11; ++i) children.emplace_back("photo " + std::to_string(i) + " ", 3);
    // The frontier is in text order within a depth, where "photo 10 " comes before "photo 2 ".
    std::sort(children.begin(), children.end());
    EXPECT_EQ(pending(), children);
}

// A lookup that failed stays pending for the next run; a rate limit ends the run.
TEST_F(CorpusCrawlTest, OnlyASuccessfulLookupMarksItsPrefixDone) {
    hints([](const std::string& prefix) {
        if (prefix == "a") return FakeAnswer::ok("<plist><dict><key>hints</key><string>x", "text/xml");
        if (prefix == "b") return FakeAnswer::failure(500);
        if (prefix == "c") return FakeAnswer::status429("60");
        return hintsOf(prefix, 1);
    });
    // Failed lookups use up budget too, hence 3 lookups with nothing done.
    EXPECT_EQ(crawl(10), (std::vector<Progress>{{0, 26, 0, false, kPaused3}}));
    // The broken answer for "a" is not asked again, while the server error and the rate limit are
    // each tried three times. After "c" the run ends, although the budget would allow seven more
    // lookups.
    EXPECT_EQ(hintPrefixes(), (std::vector<std::string>{"a", "b", "b", "b", "c", "c", "c"}));
    EXPECT_EQ(pending().front(), (std::pair<std::string, std::int64_t>{"a", 1}));

    hints([](const std::string& prefix) { return prefix == "a" ? FakeAnswer::failure(503) : hintsOf(prefix, 1); });
    // A failed prefix is tried once per run, not until the budget is gone: 26 lookups, 25 done,
    // and "a" left for the next run.
    EXPECT_EQ(crawl(600).back(), (Progress{25, 26, 25, false, "Paused after 26 lookups. Run again to continue."}));
    EXPECT_EQ(pending(), (Frontier{{"a", 1}}));
}

TEST_F(CorpusCrawlTest, CancellingDuringALookupKeepsItsPrefixPending) {
    hints([](const std::string& prefix) { return prefix == "c" ? FakeAnswer::stalled() : hintsOf(prefix, 1); });
    // A frontier large enough that counting it after the cancellation takes a while.
    std::vector<std::string> deeper;
    for (int i = 0; i < 3000; ++i) deeper.push_back("deeper " + std::to_string(i));
    CorpusRepository(db).enqueue(deeper, "us", 2);
    const auto service = corpus(Data::none);
    Collected collected;
    Task task([&] { service.crawl("us", 600, 3, collected.yield()); });
    // The third request is the one for "c", so by now "a" and "b" are done and the cancel falls
    // inside a lookup.
    h.store.waitForRequests(3);
    task.cancel();
    task.join();
    // A cancelled run still gives a last progress. The interrupted lookup is not counted, and 26
    // letters plus 3000 added prefixes make 3026.
    EXPECT_EQ(collected.values(),
              (std::vector<Progress>{{2, 3026, 2, false, "Paused after 2 lookups. Run again to continue."}}));
    EXPECT_EQ(pending().front(), (std::pair<std::string, std::int64_t>{"c", 1}));
}

TEST_F(CorpusCrawlTest, TheHintLookupAddsItsTermsToTheCorpus) {
    hints([](const std::string& prefix) {
        return FakeAnswer::ok(formats::hintsPlist({{"Photo Editor", "3"}, {prefix + "!", std::nullopt}}), "text/xml");
    });
    // Terms come back cleaned and in the order of the hints: "Photo Editor" is lowered and "pho!"
    // loses its mark. The stored list below starts with "pho" instead, because it is sorted.
    EXPECT_EQ(corpus(Data::none).addAutocomplete("pho", "us"), (std::vector<std::string>{"photo editor", "pho"}));
    EXPECT_EQ(corpusTerms("us").size(), 2u);
    EXPECT_EQ(corpusTerms("us").front(),
              (CorpusTerm{"us", "pho", CorpusTerm::Source::autocomplete, std::nullopt, std::nullopt, "2025-11-05"}));

    hints([](const std::string&) { return FakeAnswer::failure(404); });
    // A failed lookup gives an empty list, not an exception, and leaves the stored terms alone.
    EXPECT_TRUE(corpus(Data::none).addAutocomplete("vid", "us").empty());
    EXPECT_EQ(corpusTerms("us").size(), 2u);
}

} // namespace
} // namespace kestravo::testing
