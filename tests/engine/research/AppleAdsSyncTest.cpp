/*
 * Drives the weekly top-term sync against a fake store and, at the end, the building of its client
 * from saved credentials. A sync reduces the given markets to storefronts, skips those whose
 * stored week is at or past the target week, asks for one report per remaining storefront,
 * replaces that storefront's week and announces its code. The tests script the report answers and
 * then compare the returned codes, the announced codes, the recorded queries and the stored rows,
 * since a storefront that fails must change none of the stored ones.
 */
#include "engine/research/AppleAdsAccess.hpp"
#include "engine/research/AppleAdsSyncService.hpp"
#include "engine/research/ResearchFixture.hpp"
#include "support/FailureOf.hpp"
#include "support/InMemorySecretStore.hpp"

namespace kestravo::testing {
namespace {

using Codes = std::vector<std::string>;

class AppleAdsSyncTest : public ResearchTest {
protected:
    // The default answer puts the country into the term, for example "us term", so a row stored
    // under the wrong storefront would be noticed.
    AppleAdsSyncTest() {
        report([](const ReportQuery& query) {
            return FakeAnswer::ok(formats::stpAnswer({reportRow(query.country + " term", 50)}));
        });
    }

    // A null client stands for missing configuration. lagWeeks moves the target week back: under
    // the fixture's clock 0 means the week of 2025-11-02 and 1 the week of 2025-10-26.
    AppleAdsSyncService service(std::int64_t lagWeeks = 1, bool configured = true) {
        return AppleAdsSyncService(db, configured ? appleAds() : nullptr, h.clock, lagWeeks,
                                   [this](const std::string& code) { announced.push_back(code); });
    }
    // Keeps the order in which the reports were asked for, so it also shows repeats and a wrong
    // order.
    Codes reportedCountries() const {
        Codes countries;
        for (const auto& query : reportQueries()) countries.push_back(query.country);
        return countries;
    }

    Codes announced;
};

TEST_F(AppleAdsSyncTest, SyncsEachTrackedStorefrontOnceInCodeOrder) {
    // The three us markets share one storefront and must cause one report. "fr~mac" is tracked
    // too, yet causes none, because a Mac market alone does not call for a sync.
    for (const auto& market : {"gb", "de", "us", "us~ipad", "us~mac", "fr~mac"}) track({"photo"}, market);
    EXPECT_EQ(service().syncIfNeeded({"gb", "de", "us", "us~ipad", "us~mac", "fr~mac"}), (Codes{"de", "gb", "us"}));
    EXPECT_EQ(announced, (Codes{"de", "gb", "us"}));
    EXPECT_EQ(reportedCountries(), (Codes{"de", "gb", "us"}));
    for (const auto& query : reportQueries()) EXPECT_EQ(query.week, "2025-10-26");
    EXPECT_EQ(activeWeek("us"), "2025-10-26");
    EXPECT_EQ(count("SELECT COUNT(*) FROM appleTopTerm WHERE country = 'us' AND term = 'us term'"), 1);

    // The same week again: every storefront is current and nothing is asked.
    EXPECT_TRUE(service().syncIfNeeded({"gb", "de", "us"}).empty());
    // Still the three reports of the first sync.
    EXPECT_EQ(reportQueries().size(), 3u);
}

TEST_F(AppleAdsSyncTest, NothingToSync) {
    track({"photo"}, "us");
    // Without a client the sync returns an empty list instead of throwing, even though a
    // storefront is due.
    EXPECT_TRUE(service(1, false).syncIfNeeded({"us"}).empty());
    EXPECT_FALSE(service(1, false).isConfigured());
    EXPECT_TRUE(service().syncIfNeeded({}).empty());
    EXPECT_TRUE(service().syncIfNeeded({"us~mac"}).empty());
    EXPECT_TRUE(service().syncIfNeeded({"gb"}).empty()); // nothing tracked there
    // Checked once after all the cases: none of them may have reached the network, not even for a
    // token.
    EXPECT_TRUE(h.store.received().empty());
    EXPECT_TRUE(announced.empty());
}

TEST_F(AppleAdsSyncTest, AStorefrontWhoseWeekIsNotOlderThanTheTargetIsSkipped) {
    track({"photo"}, "us");
    track({"photo"}, "gb");
    track({"photo"}, "de");
    // Against a target of 2025-10-26, us is level, gb is ahead and de is a week behind. The rows
    // are empty on purpose: a stored week counts as current even when it holds no terms.
    AppleTopTermRepository(db).replaceWeek("us", day("2025-10-26"), {}, h.clock->now());
    AppleTopTermRepository(db).replaceWeek("gb", day("2025-11-02"), {}, h.clock->now());
    AppleTopTermRepository(db).replaceWeek("de", day("2025-10-19"), {}, h.clock->now());
    EXPECT_EQ(service().syncIfNeeded({"us", "gb", "de"}), Codes{"de"});
    // With no lag the target moves to 2025-11-02. Now us is behind, and so is de, which the sync
    // above brought only to 2025-10-26, while gb is level and is left alone.
    EXPECT_EQ(service(0).syncIfNeeded({"us", "gb", "de"}), (Codes{"de", "us"}));
    EXPECT_EQ(reportQueries().back().week, "2025-11-02");
}

// A storefront that fails keeps its week and is tried again by the next sync; the others go on.
TEST_F(AppleAdsSyncTest, FailuresAndEmptyReportsLeaveTheStorefrontAsItWas) {
    for (const auto& market : {"de", "fr", "gb", "jp", "us"}) track({"photo"}, market);
    // Gives jp an older week with one row, so that an empty report wiping or replacing it would be
    // seen.
    AppleTopTermRepository(db).replaceWeek("jp", day("2025-10-19"),
                                           {{"jp", day("2025-10-19"), AppleAdsGenre::games, "old", 1, 9, {}, {}}},
                                           h.clock->now());
    // One outcome per storefront: a server error, a rate limit, an answer without the expected
    // content, a valid report with no rows, and a good report. Because us comes last, its success
    // proves that the earlier failures did not end the sync.
    report([](const ReportQuery& query) {
        if (query.country == "de") return FakeAnswer::failure(500);
        if (query.country == "fr") return FakeAnswer::status429();
        if (query.country == "gb") return FakeAnswer::ok(R"({"result":{}})");
        if (query.country == "jp") return FakeAnswer::ok(formats::stpAnswer({}));
        return FakeAnswer::ok(formats::stpAnswer({reportRow("photo", 50)}));
    });
    const auto report = service().sync({"de", "fr", "gb", "jp", "us"});
    EXPECT_EQ(report.synced, Codes{"us"});
    // An empty report is no failure.
    EXPECT_EQ(report.failed, (Codes{"de", "fr", "gb"}));
    // The report carries the failure as an exception pointer, so it has to be rethrown to look at
    // its kind. It belongs to de, the first storefront to fail.
    EXPECT_EQ(failureOf<AppleAdsError>([&] { std::rethrow_exception(report.firstFailure); }).kind(),
              AppleAdsError::Kind::api);
    EXPECT_EQ(announced, Codes{"us"});
    EXPECT_EQ(activeWeek("jp"), "2025-10-19");
    // The old row is still there, so the empty report neither cleared the week nor moved it on.
    EXPECT_EQ(count("SELECT COUNT(*) FROM appleTopTerm WHERE country = 'jp'"), 1);
    for (const auto& code : {"de", "fr", "gb"}) EXPECT_EQ(activeWeek(code), std::nullopt) << code;

    // A refused token also ends up in the list of failed storefronts and is not thrown. The test
    // needs a newly tracked storefront, because us is current by now and would be skipped.
    h.store.answer(kTokenPath, FakeAnswer::failure(401, R"({"error":"invalid_client"})"));
    track({"photo"}, "it");
    const auto rejected = service().sync({"it"});
    EXPECT_TRUE(rejected.synced.empty());
    EXPECT_EQ(rejected.failed, Codes{"it"});
}

TEST_F(AppleAdsSyncTest, KeepsTheTwelveNewestWeeks) {
    track({"photo"}, "us");
    const AppleTopTermRepository repository(db);
    // Fills the twelve weeks from 2025-08-03 to 2025-10-19. The sync then adds 2025-10-26 as the
    // thirteenth, which pushes out 2025-08-03 and leaves 2025-08-10 as the oldest.
    for (int week = 0; week < 12; ++week) {
        const Date start = day("2025-08-03") + std::chrono::days(7 * week);
        repository.replaceWeek("us", start, {{"us", start, AppleAdsGenre::games, "t", 1, 5, {}, {}}}, h.clock->now());
    }
    EXPECT_EQ(service().syncIfNeeded({"us"}), Codes{"us"});
    const auto weeks = repository.storedWeeks("us");
    ASSERT_EQ(weeks.size(), 12u);
    // Weeks are listed newest first.
    EXPECT_EQ(weeks.front(), "2025-10-26");
    EXPECT_EQ(weeks.back(), "2025-08-10");
}

TEST_F(AppleAdsSyncTest, ACancelledSyncStopsBeforeTheNextStorefront) {
    track({"photo"}, "de");
    track({"photo"}, "us");
    std::stop_source stop;
    // The announcement is used as the moment to stop: it comes once de is done, so the request
    // falls between the two storefronts.
    AppleAdsSyncService sync(db, appleAds(), h.clock, 1, [&](const std::string&) { stop.request_stop(); });
    // The sync call takes no token, so the scope has to be open around it for the stop to be
    // noticed. What was finished before the stop is still returned.
    CancellationScope scope(stop.get_token());
    EXPECT_EQ(sync.syncIfNeeded({"de", "us"}), Codes{"de"});
    EXPECT_EQ(reportedCountries(), Codes{"de"});
}

TEST(AppleAdsAccess, BuildsAClientOnlyFromSavedCredentialsWithAnAdAccount) {
    StoreHarness h;
    InMemorySecretStore secrets;
    EXPECT_EQ(AppleAdsAccess::client(h.client, secrets), nullptr);
    // Saved text that cannot be parsed is treated like no credentials: the result is null, not an
    // exception.
    secrets.set("not json", SecretKeys::appleAdsCredentials);
    EXPECT_EQ(AppleAdsAccess::client(h.client, secrets), nullptr);
    // Complete except for the ad account, which is enough to get no client.
    AppleAdsCredentials credentials{"client", "team", "key", "pem", std::nullopt};
    secrets.saveAppleAdsCredentials(credentials);
    EXPECT_EQ(AppleAdsAccess::client(h.client, secrets), nullptr);

    // An empty account id is not the same as a missing one: with it a client is built.
    credentials.adAccountId = "";
    secrets.saveAppleAdsCredentials(credentials);
    const auto first = AppleAdsAccess::client(h.client, secrets, h.endpoints());
    ASSERT_NE(first, nullptr);
    // A second call builds another client. The first is still held here, so the two pointers
    // cannot be equal by reuse of memory.
    EXPECT_NE(AppleAdsAccess::client(h.client, secrets, h.endpoints()), first);

    // It talks to the configured services: the key cannot sign, so no request leaves.
    h.store.answer(kTokenPath, FakeAnswer::ok(formats::tokenAnswer("token")));
    EXPECT_ANY_THROW(first->adAccounts());
    EXPECT_TRUE(h.store.received().empty());
}

} // namespace
} // namespace kestravo::testing
