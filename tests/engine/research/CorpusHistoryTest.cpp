/*
 * Checks how past weekly figures of search terms are loaded into the corpus, either from Apple Ads
 * reports or from a feed of weekly files. Each test stubs the fake store, runs a backfill, then
 * compares the returned number of points with the requests the store received and the history rows
 * in the database. Stubs and rows last for the whole test, so a second backfill shows what the
 * first one left behind as known or still lacking.
 */
#include "engine/research/ResearchFixture.hpp"

namespace kestravo::testing {
namespace {

using Points = std::vector<std::pair<std::string, std::int64_t>>;

// The asked terms' rows of a week; each term in two genres, the higher figure being the
// week's day of the month.
FakeAnswer weekRows(const ReportQuery& query, const std::set<std::string>& unknown = {}) {
    // The day part of "2025-10-05" is "05", read in base 10 as 5. The weeks used here give 26, 19,
    // 12 and 5, so a stored figure shows which week it came from.
    const auto figure = std::stoll(query.week.substr(8));
    std::vector<Json> rows;
    for (const auto& term : query.terms) {
        if (unknown.contains(term)) continue;
        rows.push_back(reportRow(term, figure, "GAMES"));
        // The lower figure comes second to prove that the highest genre is kept: for 26 October a
        // sum would give 51 and the last row 25, while the tests expect 26.
        rows.push_back(reportRow(term, figure - 1, "PHOTO_VIDEO"));
    }
    return FakeAnswer::ok(formats::stpAnswer(rows));
}

class CorpusHistoryTest : public ResearchTest {
protected:
    std::int64_t backfill(Data data, const std::vector<std::string>& terms, std::int64_t maxWeeks = 60) {
        return corpus(data).backfillHistory(terms, "us", maxWeeks);
    }
    // Each report query as "week: terms".
    std::vector<std::string> asked() const {
        std::vector<std::string> lines;
        for (const auto& query : reportQueries()) {
            std::string line = query.week + ":";
            for (const auto& term : query.terms) line += " " + term;
            lines.push_back(line);
        }
        return lines;
    }
    Points history(const std::string& term) const { return CorpusRepository(db).history(term, "us"); }
};

// An empty term list returns before a client is built. A missing source and a limit of zero weeks
// also give 0 rather than an error.
TEST_F(CorpusHistoryTest, NoTermsOrNoSourceLoadNothing) {
    EXPECT_EQ(backfill(Data::appleAds, {}), 0);
    EXPECT_EQ(clientsBuilt, 0);
    EXPECT_EQ(backfill(Data::none, {"photo"}), 0);
    EXPECT_EQ(backfill(Data::appleAds, {"photo"}, 0), 0);
    // On 8 October no report is asked for, so the week of 5 October, the oldest one the next test
    // loads, is not on offer yet.
    h.clock->set(day("2025-10-08"));
    EXPECT_EQ(backfill(Data::appleAds, {"photo"}), 0);
    EXPECT_TRUE(h.store.received(kReportPath).empty());
}

TEST_F(CorpusHistoryTest, AppleAdsRoadLoadsTheWeeksEachTermLacksAndAlwaysTheNewest) {
    // The figure 7 differs from what the report would give (19 and 12), so finding it afterwards
    // proves that known weeks were not written again.
    CorpusRepository(db).saveHistory({{"photo", "2025-10-19", 7}, {"photo", "2025-10-12", 7}}, "us");
    std::set<std::string> unknown{"rare"};
    report([&](const ReportQuery& query) { return weekRows(query, unknown); });

    // "Photo" and "photo " fold into one term. The sum runs from the newest week back: photo and
    // video for 26 October, video alone for the 19th and the 12th, both again for the 5th. "rare"
    // is asked for each time but adds no point.
    EXPECT_EQ(backfill(Data::appleAds, {"Photo", "video", "rare", "photo "}), 2 + 1 + 1 + 2);
    EXPECT_EQ(asked(), (std::vector<std::string>{"2025-10-26: photo rare video", "2025-10-19: rare video",
                                                 "2025-10-12: rare video", "2025-10-05: photo rare video"}));
    EXPECT_EQ(history("video"),
              (Points{{"2025-10-05", 5}, {"2025-10-12", 12}, {"2025-10-19", 19}, {"2025-10-26", 26}}));
    EXPECT_EQ(history("photo"), (Points{{"2025-10-05", 5}, {"2025-10-12", 7}, {"2025-10-19", 7}, {"2025-10-26", 26}}));
    EXPECT_TRUE(history("rare").empty());

    // A term the report does not know is not asked for the same week again.
    EXPECT_EQ(backfill(Data::appleAds, {"photo", "rare"}), 1);
    // The newest week is asked for again although both terms were already asked for it, and
    // rewriting photo's point counts as 1. The three older weeks cause no request.
    EXPECT_EQ(asked().back(), "2025-10-26: photo rare");
    EXPECT_EQ(asked().size(), 5u);
}

// A server error, a rate limit and a body that is no report each cost only their own week; the
// remaining week is still stored.
TEST_F(CorpusHistoryTest, AWeekThatFailedIsAskedForAgainNextTime) {
    report([](const ReportQuery& query) {
        if (query.week == "2025-10-19") return FakeAnswer::failure(502);
        if (query.week == "2025-10-12") return FakeAnswer::status429();
        if (query.week == "2025-10-05") return FakeAnswer::ok("[]");
        return weekRows(query);
    });
    EXPECT_EQ(backfill(Data::appleAds, {"photo"}), 1);

    report([](const ReportQuery& query) { return weekRows(query); });
    // Four points are the three failed weeks plus the newest one, which is loaded every time. A
    // failed week must not be marked as asked for, or it would stay missing for good.
    EXPECT_EQ(backfill(Data::appleAds, {"photo"}), 4);
    EXPECT_EQ(history("photo").size(), 4u);

    // A refused token gives 0 and no exception, and leaves no history behind.
    h.store.answer(kTokenPath, FakeAnswer::failure(401, R"({"error":"invalid_client"})"));
    EXPECT_EQ(backfill(Data::appleAds, {"video"}), 0);
    EXPECT_TRUE(history("video").empty());
}

TEST_F(CorpusHistoryTest, CancellingStopsAtTheWeekInFlightAndLeavesItMissing) {
    report(
        [](const ReportQuery& query) { return query.week == "2025-10-19" ? FakeAnswer::stalled() : weekRows(query); });
    const auto service = corpus(Data::appleAds);
    // Starts at -1 so that a task that never got its result cannot pass for one that wrote
    // nothing.
    std::int64_t written = -1;
    Task task([&] { written = service.backfillHistory({"photo"}, "us", 60); });
    h.store.waitForRequests(3); // the token, the newest week, then the stalled one
    task.cancel();
    // The task writes the result from its own thread, so it may be read only after the join.
    task.join();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(CorpusRepository(db).knownHistoryWeeks({"photo"}, "us").at("photo"), std::set<std::string>{"2025-10-26"});
}

TEST_F(CorpusHistoryTest, FeedRoadLoadsTheLastWeeksOfTheManifestThatTermsLack) {
    std::vector<std::string> weeks;
    // Eighty Sundays, 79 steps of 7 days from the first, which ends at 26 October 2025. The
    // assertion guards the date arithmetic that the indexes below rely on.
    for (Date week = day("2024-04-21"); weeks.size() < 80; week += std::chrono::days(7))
        weeks.push_back(DayKey::from(week));
    ASSERT_EQ(weeks.back(), "2025-10-26");
    // A manifest entry becomes part of a file path, so one that is not a plain day has to be
    // dropped before a request is built.
    weeks.back() = "2025-10-26/../x";
    h.store.answer(kManifestPath, FakeAnswer::ok(manifest({{"us", weeks}, {"gb", {"2025-10-26"}}})));
    h.store.answer(feedFile("us", "2025-10-19"),
                   FakeAnswer::ok(formats::topTermsFile(
                       "us", "2025-10-19", {feedRow("photo", 40), feedRow("Photo", 44), feedRow("other", 90)})));
    // Records the week as asked for photo with no point found. That alone is enough for the
    // backfill to skip it.
    CorpusRepository(db).saveHistoryWeek({}, {"photo"}, "2025-10-12", "us");

    // "photo" 40 and "Photo" 44 merge into one point with the higher figure, and "other" is left
    // out because nobody asked for it.
    EXPECT_EQ(backfill(Data::feed, {"photo"}), 1);
    EXPECT_EQ(history("photo"), (Points{{"2025-10-19", 44}}));
    EXPECT_TRUE(history("other").empty());
    std::vector<std::string> files;
    for (const auto& request : h.store.received()) {
        if (request.path != kManifestPath) files.push_back(request.path);
    }
    // The last 60 entries, less the one already asked for and the one that is no week.
    ASSERT_EQ(files.size(), 58u);
    // The last 60 of 80 entries start at index 20. This road runs from the oldest week to the
    // newest, the reverse of the Apple Ads road.
    EXPECT_EQ(files.front(), feedFile("us", weeks[20]));
    EXPECT_EQ(files.back(), feedFile("us", "2025-10-19"));

    h.store.answer(kManifestPath, FakeAnswer::failure(500));
    EXPECT_EQ(backfill(Data::feed, {"photo"}), 0);
}

} // namespace
} // namespace kestravo::testing
