/*
 * Checks the import of Apple's top terms for a list of storefronts, over Apple Ads or the data
 * feed, mainly through the progress values it emits. A value is sent before a storefront is worked
 * on, and a closing one with isRunning false sums up the run, unless the reader cancels the
 * stream. Behind the values, an import fills the raw weekly rows, the merged corpus terms and
 * their history, and the tests query these to see what a fault or a stop left behind. The stream
 * runs the import as a job, while importAppleTopTerms runs it on the calling thread.
 */
#include "engine/research/ResearchFixture.hpp"

namespace kestravo::testing {
namespace {

using Progress = CorpusProgress;

class CorpusImportTest : public ResearchTest {
protected:
    // Drains the stream to its end, so the job's requests and writes can be checked as soon as
    // this returns.
    std::vector<Progress> import(Data data, const std::vector<std::string>& countries) {
        return corpus(data).syncAppleTopTerms(countries).collect();
    }
};

// With no source the total is 0 even though a storefront was given, and the single value is
// already the closing one.
TEST_F(CorpusImportTest, WithoutAppleAdsOrAFeedItAsksForTheConnection) {
    EXPECT_EQ(import(Data::none, {"us"}),
              (std::vector<Progress>{{0, 0, 0, false, "Connect Apple Ads in Settings first."}}));
    EXPECT_TRUE(h.store.received().empty());
}

// The failed storefront still counts as done, so the run reaches 2 of 2, and its fault does not
// keep gb from being stored. Since something was added, the closing message mentions only the
// terms.
TEST_F(CorpusImportTest, AppleAdsRoadStoresEachStorefrontsWeekTermsAndHistory) {
    report([](const ReportQuery& query) {
        if (query.country == "us") return FakeAnswer::failure(500);
        // One term in three genres; the first 55 wins.
        return FakeAnswer::ok(
            formats::stpAnswer({reportRow("Photo", 40, "GAMES"), reportRow("photo", 55, "PHOTO_VIDEO"),
                                reportRow("photo", 55, "LIFESTYLE"), reportRow("collage", 12)}));
    });
    EXPECT_EQ(import(Data::appleAds, {"us", "gb"}),
              (std::vector<Progress>{{0, 2, 0, true, "Apple top terms: US"},
                                     {1, 2, 0, true, "Apple top terms: GB"},
                                     {2, 2, 2, false, "Added 2 Apple top terms"}}));

    // One client and one token serve both storefronts; a token for each would double the sign-in
    // requests.
    EXPECT_EQ(clientsBuilt, 1);
    for (const auto& query : reportQueries()) EXPECT_EQ(query.week, "2025-10-26");
    EXPECT_EQ(h.store.received(kTokenPath).size(), 1u);
    EXPECT_EQ(activeWeek("gb"), "2025-10-26");
    EXPECT_EQ(activeWeek("us"), std::nullopt);
    // The raw table keeps all four genre rows, while the corpus below holds two terms, because the
    // three spellings and genres of photo merge into one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM appleTopTerm WHERE country = 'gb'"), 4);
    EXPECT_EQ(corpusTerms("gb"),
              (std::vector<CorpusTerm>{{"gb", "photo", CorpusTerm::Source::apple, 55, "PHOTO_VIDEO", "2025-11-05"},
                                       {"gb", "collage", CorpusTerm::Source::apple, 12, "PHOTO_VIDEO", "2025-11-05"}}));
    // The same report also gives the history its point for the week, with the merged figure 55.
    EXPECT_EQ(CorpusRepository(db).history("photo", "gb"),
              (std::vector<std::pair<std::string, std::int64_t>>{{"2025-10-26", 55}}));
}

// The Apple Ads road asks for no report when there are no storefronts, but the feed road still
// reads the manifest once before it finds nothing to do.
TEST_F(CorpusImportTest, AnEmptyStorefrontListOnlyReportsTheEnd) {
    EXPECT_EQ(import(Data::appleAds, {}), (std::vector<Progress>{{0, 0, 0, false, "Added 0 Apple top terms"}}));
    EXPECT_TRUE(h.store.received(kReportPath).empty());

    h.store.answer(kManifestPath, FakeAnswer::ok(manifest({{"us", {"2025-10-26"}}})));
    EXPECT_EQ(import(Data::feed, {}),
              (std::vector<Progress>{{0, 0, 0, false, "Added 0 Apple top terms from the Kestravo data service"}}));
    EXPECT_EQ(h.store.received(kManifestPath).size(), 1u);
}

TEST_F(CorpusImportTest, AnEmptyReportWritesNothingAndKeepsTheActiveWeek) {
    // Makes 19 October the active week without any rows, so a wrongly accepted empty report would
    // show as a move to 26 October.
    AppleTopTermRepository(db).replaceWeek("us", day("2025-10-19"), {}, h.clock->now());
    report([](const ReportQuery&) { return FakeAnswer::ok(formats::stpAnswer({})); });
    // An empty report is a valid answer, not a fault, so the message says "Added 0" instead of
    // giving a reason.
    EXPECT_EQ(import(Data::appleAds, {"us"}).back(), (Progress{1, 1, 0, false, "Added 0 Apple top terms"}));
    EXPECT_EQ(activeWeek("us"), "2025-10-19");
    EXPECT_EQ(count("SELECT COUNT(*) FROM corpusTerm"), 0);
}

// Whatever made every storefront fail is said, never "Added 0".
TEST_F(CorpusImportTest, WhenEveryStorefrontFailsTheLastValueSaysWhy) {
    const std::vector<std::pair<std::string, std::function<void()>>> faults{
        {"server error", [&] { report([](const ReportQuery&) { return FakeAnswer::failure(503); }); }},
        {"rate limit", [&] { report([](const ReportQuery&) { return FakeAnswer::status429("30"); }); }},
        {"malformed answer", [&] { report([](const ReportQuery&) { return FakeAnswer::ok(R"({"data":[]})"); }); }},
        {"credentials rejected",
         [&] { h.store.answer(kTokenPath, FakeAnswer::failure(400, R"({"error":"invalid_client"})")); }},
    };
    // The cases share one store and one database with nothing cleared between them, so the count
    // after the loop covers them all.
    for (const auto& [name, fault] : faults) {
        fault();
        const auto values = import(Data::appleAds, {"us", "gb"});
        // One value for each storefront and the closing one. It is an assertion because back() on
        // an empty list would be undefined.
        ASSERT_EQ(values.size(), 3u) << name;
        EXPECT_EQ(values.back().done, 2) << name;
        EXPECT_FALSE(values.back().isRunning) << name;
        EXPECT_EQ(values.back().termsAdded, 0) << name;
        EXPECT_TRUE(values.back().message.starts_with("Could not import Apple top terms: ")) << values.back().message;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM appleTopTerm"), 0);
}

TEST_F(CorpusImportTest, TermsThatCouldNotBeWrittenAreNotCounted) {
    report([](const ReportQuery&) { return FakeAnswer::ok(formats::stpAnswer({reportRow("photo", 50)})); });
    // The trigger makes each insert into the corpus table fail while the other tables stay
    // writable, which separates the two writes of a storefront.
    db.write([](sql::Connection& c) {
        c.executeScript("CREATE TRIGGER refuse BEFORE INSERT ON corpusTerm BEGIN SELECT RAISE(ABORT, 'full'); END");
    });
    const auto values = import(Data::appleAds, {"us"});
    EXPECT_EQ(values.back().termsAdded, 0);
    EXPECT_EQ(values.back().message, "Could not import Apple top terms: the corpus could not be written");
    // The raw week was stored before the corpus write failed and is not rolled back with it, so
    // the week is active although no term was added.
    EXPECT_EQ(activeWeek("us"), "2025-10-26");
}

// Each storefront's report holds its own country code as the only term, so the number of terms
// added equals the number of storefronts imported.
TEST_F(CorpusImportTest, CancellingAfterTwoOfFiveStorefrontsEndsWithTheUsualLastValue) {
    report([](const ReportQuery& query) { return FakeAnswer::ok(formats::stpAnswer({reportRow(query.country, 50)})); });
    const auto service = corpus(Data::appleAds);
    std::vector<Progress> values;
    std::stop_source stop;
    {
        CancellationScope scope(stop.get_token());
        service.importAppleTopTerms({"us", "gb", "de", "fr", "jp"}, [&](const Progress& value) {
            values.push_back(value);
            // Stops from inside the callback, after DE is announced but before its report is asked
            // for. That is why DE appears in the values yet only two queries are made.
            if (value.done == 2) stop.request_stop();
        });
    }
    // The closing value jumps from 2 to 5 done: a stopped run still ends as complete in count,
    // with the terms it really added.
    EXPECT_EQ(values, (std::vector<Progress>{{0, 5, 0, true, "Apple top terms: US"},
                                             {1, 5, 1, true, "Apple top terms: GB"},
                                             {2, 5, 2, true, "Apple top terms: DE"},
                                             {5, 5, 2, false, "Added 2 Apple top terms"}}));
    EXPECT_EQ(reportQueries().size(), 2u);
    EXPECT_EQ(activeWeek("de"), std::nullopt);
}

TEST_F(CorpusImportTest, EndingTheStreamCancelsTheRequestInFlight) {
    report([](const ReportQuery& query) {
        return query.country == "gb" ? FakeAnswer::stalled() : FakeAnswer::ok(formats::stpAnswer({}));
    });
    auto stream = corpus(Data::appleAds).syncAppleTopTerms({"us", "gb", "de"});
    EXPECT_EQ(stream.next(), (Progress{0, 3, 0, true, "Apple top terms: US"}));
    EXPECT_EQ(stream.next(), (Progress{1, 3, 0, true, "Apple top terms: GB"}));
    h.store.waitForRequests(3); // the token, then us and gb
    stream.cancel();
    // Unlike the stop above, cancelling the stream yields no closing value, since its reader has
    // left.
    EXPECT_EQ(stream.next(), std::nullopt);
    // The requests are counted only after the join; a job still running could otherwise send the
    // one for de after the check.
    stream = JobStream<Progress>([](const auto&) {}); // joins the cancelled job
    EXPECT_EQ(reportQueries().size(), 2u);
}

TEST_F(CorpusImportTest, FeedRoadFetchesTheStorefrontsThatAreBehind) {
    h.store.answer(kManifestPath,
                   FakeAnswer::ok(manifest({{"us", {"2025-10-26"}}, {"gb", {"2025-10-19", "2025-10-26"}}})));
    h.store.answer(feedFile("gb", "2025-10-26"),
                   FakeAnswer::ok(formats::topTermsFile("gb", "2025-10-26",
                                                        {feedRow("Photo Editor", 63), feedRow("photo editor", 70),
                                                         feedRow("collage", 20), feedRow("bad", 0)})));
    // Puts us on the manifest's newest week already, so its step is announced but no file is
    // fetched.
    AppleTopTermRepository(db).replaceWeek("us", day("2025-10-26"), {}, h.clock->now());

    // The total is 2, not 3, because de has no entry in the manifest. "Photo Editor" and "photo
    // editor" merge and the row with figure 0 is dropped, which leaves two terms.
    EXPECT_EQ(import(Data::feed, {"us", "de", "gb"}),
              (std::vector<Progress>{{0, 2, 0, true, "Apple top terms: US"},
                                     {1, 2, 0, true, "Apple top terms: GB"},
                                     {2, 2, 2, false, "Added 2 Apple top terms from the Kestravo data service"}}));
    std::vector<std::string> paths;
    for (const auto& request : h.store.received()) {
        paths.push_back(request.path);
        EXPECT_EQ(request.headers.get("X-Kestravo-License"), "licence");
    }
    // Two weeks are listed for gb, but only the newest is fetched; older ones are left to the
    // history backfill.
    EXPECT_EQ(paths, (std::vector<std::string>{kManifestPath, feedFile("gb", "2025-10-26")}));
    EXPECT_EQ(activeWeek("gb"), "2025-10-26");
    EXPECT_EQ(CorpusRepository(db).history("photo editor", "gb"),
              (std::vector<std::pair<std::string, std::int64_t>>{{"2025-10-26", 70}}));
}

TEST_F(CorpusImportTest, FeedFailures) {
    // Without a manifest the storefronts cannot be judged, so there is one closing value with a
    // total of 0 and no step for us.
    h.store.answer(kManifestPath, FakeAnswer::failure(500));
    EXPECT_EQ(import(Data::feed, {"us"}),
              (std::vector<Progress>{{0, 0, 0, false, "Kestravo data service unavailable. Try again later."}}));

    // A week that is no day, and a file for another week: nothing is asked for the first and
    // nothing is kept of the second.
    h.store.answer(kManifestPath, FakeAnswer::ok(manifest({{"us", {"../x"}}, {"gb", {"2025-10-26"}}})));
    // The file sits at the path for 26 October but names 19 October inside, so the week is checked
    // against the content and not only the address.
    h.store.answer(feedFile("gb", "2025-10-26"), FakeAnswer::ok(formats::topTermsFile("gb", "2025-10-19", {})));
    const auto values = import(Data::feed, {"us", "gb"});
    EXPECT_TRUE(values.back().message.starts_with("Could not import Apple top terms from the Kestravo data service: "))
        << values.back().message;
    // Covers the requests of both imports and proves that the text from the manifest never reached
    // a path.
    for (const auto& request : h.store.received()) EXPECT_EQ(request.path.find(".."), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM appleTopTerm"), 0);
}

} // namespace
} // namespace kestravo::testing
