/*
 * Checks the client that downloads a feed of weekly top search terms: first the manifest, then one
 * file per week and storefront. The fake store plays the feed server, and the tests look at the
 * errors raised as well as at the requests that did or did not arrive. Downloaded files are
 * checked strictly as they are read, while appleTopTerms later filters single rows by value. The
 * last tests follow the licence key, which must not leak through plain http, redirects or error
 * texts.
 */
#include <gtest/gtest.h>

#include "models/DayKey.hpp"
#include "sources/RemoteTopTermsClient.hpp"
#include "support/FailureOf.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

// The key callback captures this, so a Feed has to stay where it was built; a copy's client would
// go on reading the key of the first object. The harness comes first because the client's
// initialiser uses it.
struct Feed {
    StoreHarness h;
    std::optional<std::string> key = "licence-key";
    int keyReads = 0;
    RemoteTopTermsClient client{h.store.baseUrl() + "/feed/", h.client, [this] {
                                    ++keyReads;
                                    return key;
                                }};
};

} // namespace

TEST(RemoteTopTermsClient, FetchesTheManifestWithTheKeyWhenOneIsSet) {
    Feed feed;
    feed.h.store.answer("/feed/v1/manifest.json", FakeAnswer::ok(formats::feedManifest("us", "2025-10-05")));
    const auto manifest = feed.client.fetchManifest();
    EXPECT_EQ(manifest.countries.at("us"), (RemoteManifest::Entry{"2025-10-05", 2, 120, "top-terms"}));
    EXPECT_EQ(manifest.weeks.at("us"), std::vector<std::string>{"2025-10-05"});
    EXPECT_EQ(feed.h.store.received().at(0).headers.get("X-Kestravo-License"), "licence-key");

    // The callback is asked again for each fetch, so a removed key takes effect on the very next
    // request. The header is then absent, not sent empty.
    feed.key.reset();
    feed.client.fetchManifest();
    EXPECT_FALSE(feed.h.store.received().at(1).headers.has("X-Kestravo-License"));
    EXPECT_EQ(feed.keyReads, 2);
}

TEST(RemoteTopTermsClient, ManifestMustHaveEveryKey) {
    Feed feed;
    auto manifest = Json::parse(formats::feedManifest("us", "2025-10-05"));
    manifest["countries"]["us"].erase("key");
    // One answer for each of the three fetches below, in order: an entry without its key field, an
    // array where an object belongs, and a refusal. All are errors, but only the 401 keeps its
    // http status and body.
    feed.h.store.answer("/feed/v1/manifest.json",
                        {FakeAnswer::ok(manifest.dump()), FakeAnswer::ok("[]"), FakeAnswer::failure(401, "bad key")});
    EXPECT_EQ(failureOf<SourceError>([&] { feed.client.fetchManifest(); }).source(), "kestravo.data.manifest");
    EXPECT_EQ(failureOf<SourceError>([&] { feed.client.fetchManifest(); }).kind(), SourceError::Kind::contractChanged);
    EXPECT_EQ(failureOf<SourceError>([&] { feed.client.fetchManifest(); }),
              SourceError::http(401, "bad key").from("kestravo.data.manifest"));
}

TEST(RemoteTopTermsClient, FetchesTheFileOfAWeekAndStorefront) {
    Feed feed;
    // The second row has a fifth column, which is ignored, so columns can be added to the feed
    // without breaking the reader. The first shows the term being trimmed and lowercased.
    const std::vector<Json> rows{Json::parse(R"(["  Photo Editor  ",63,"PHOTO_VIDEO",12])"),
                                 Json::parse(R"(["collage",40,"PHOTO_VIDEO",3,"extra"])")};
    // The file says DE while de was asked for. The comparison ignores case, and the parsed file
    // carries the lowercase form.
    feed.h.store.answer("/feed/v1/top-terms/2025-10-12/de.json",
                        FakeAnswer::ok(formats::topTermsFile("DE", "2025-10-12", rows)));
    const auto file = feed.client.fetchTopTerms("de", "2025-10-12");
    EXPECT_EQ(file.country, "de");
    const auto terms = file.appleTopTerms();
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0], (AppleTopTerm{"de", *DayKey::date("2025-10-12"), AppleAdsGenre::photoVideo, "photo editor", 12,
                                      63, std::nullopt, std::nullopt}));
}

TEST(RemoteTopTermsClient, WeekAndStorefrontAreCheckedBeforeAnyRequest) {
    Feed feed;
    // Both values become parts of the request path, so they must match exactly. 2025-02-30 has the
    // right shape but is no calendar day, 2025-1-05 lacks a digit, and even an uppercase DE is
    // refused here, though a file's own country may be uppercase.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"de", "week-41"},    {"de", "2025-13-01"}, {"de", "2025-02-30"}, {"de", "2025-10-05/../../x"},
        {"de", "2025-1-05"},  {"DE", "2025-10-05"}, {"d", "2025-10-05"},  {"../..", "2025-10-05"},
        {"u?", "2025-10-05"}, {"de", "0000-01-02"}};
    for (const auto& [country, week] : cases) {
        EXPECT_EQ(failureOf<SourceError>([&] { feed.client.fetchTopTerms(country, week); }).kind(),
                  SourceError::Kind::invalidInput)
            << country << " " << week;
    }
    EXPECT_TRUE(feed.h.store.received().empty());
}

TEST(RemoteTopTermsClient, AFileIsUsedOnlyForTheWeekAndStorefrontAskedFor) {
    Feed feed;
    const std::string path = "/feed/v1/top-terms/2025-10-05/us.json";
    // The first answer names another storefront, the second the right storefront but the week
    // before. Either would file terms under the wrong place or date, so a matching path alone is
    // not enough.
    feed.h.store.answer(path, {FakeAnswer::ok(formats::topTermsFile("gb", "2025-10-05", {})),
                               FakeAnswer::ok(formats::topTermsFile("us", "2025-09-28", {}))});
    for (int i = 0; i < 2; ++i) {
        const auto error = failureOf<SourceError>([&] { feed.client.fetchTopTerms("us", "2025-10-05"); });
        EXPECT_EQ(error.source(), "kestravo.data.topTerms");
        EXPECT_EQ(error.kind(), SourceError::Kind::contractChanged);
    }
}

TEST(RemoteTopTermsClient, BadFilesFailWhole) {
    // In turn: a row with too few columns, a row that is an object, a popularity sent as text, a
    // file without its week, and a body that is not JSON. One malformed row rejects the file, so a
    // changed format can't pass as a short list.
    const std::vector<std::string> bad{
        formats::topTermsFile("us", "2025-10-05", {Json::parse(R"(["a",1,"GAMES"])")}),
        formats::topTermsFile("us", "2025-10-05", {Json::parse(R"({"term":"a"})")}),
        formats::topTermsFile("us", "2025-10-05", {Json::parse(R"(["a","1","GAMES",2])")}),
        R"({"version":1,"country":"us","rows":[]})",
        "not json",
    };
    for (const auto& body : bad) {
        // A new feed for each body keeps one case's scripted answer out of the next.
        Feed feed;
        feed.h.store.answer("/feed/v1/top-terms/2025-10-05/us.json", FakeAnswer::ok(body));
        EXPECT_EQ(failureOf<SourceError>([&] { feed.client.fetchTopTerms("us", "2025-10-05"); }).source(),
                  "kestravo.data.topTerms")
            << body;
    }
}

TEST(RemoteTopTermsFile, KeepsOnlyUsableRows) {
    // Popularity has to lie in 1 to 100, so 0 and 101 are dropped while 100 and 1 stay. The blank
    // term goes too. The repeated term is kept twice, since rows are not merged here.
    RemoteTopTermsFile file{1,
                            "us",
                            "week-41",
                            {{"  ", 50, "GAMES", 1},
                             {"zero", 0, "GAMES", 1},
                             {"big", 101, "GAMES", 1},
                             {"ok", 100, "GAMES", 1},
                             {"ok", 1, "GAMES", 2}}};
    const auto terms = file.appleTopTerms();
    ASSERT_EQ(terms.size(), 2u);
    // week-41 is no date, so the terms get a default Date instead of an error. Files from the
    // client can't get this far with such a week, as it is checked before the request.
    EXPECT_EQ(terms[0].weekStart, Date{});
    EXPECT_TRUE(RemoteTopTermsFile{}.appleTopTerms().empty());
}

TEST(RemoteTopTermsClient, TheKeyNeverTravelsInTheClearOrToAnotherOrigin) {
    Feed feed;
    RemoteTopTermsClient plain("http://feed.example.com", feed.h.client, [] { return std::string("k"); });
    EXPECT_EQ(failureOf<SourceError>([&] { plain.fetchManifest(); }).kind(), SourceError::Kind::invalidInput);

    FakeStore elsewhere;
    // The redirect is not followed: it surfaces as an http error, the other store sees no request,
    // and the first store sees exactly one.
    feed.h.store.answer("/feed/v1/manifest.json", FakeAnswer::redirect(elsewhere.baseUrl() + "/v1/manifest.json"));
    EXPECT_EQ(failureOf<SourceError>([&] { feed.client.fetchManifest(); }).kind(), SourceError::Kind::http);
    EXPECT_TRUE(elsewhere.received().empty());
    EXPECT_TRUE(feed.h.store.received().size() == 1);
}

TEST(RemoteTopTermsClient, ErrorsKeepNoKeyAServerEchoes) {
    Feed feed;
    feed.key = "lic-5e2b9d";
    // The echoed request puts the key into the body of the 403, and error descriptions normally
    // quote that body. The status has to survive while the key is taken out.
    feed.h.store.respond("/feed/v1/manifest.json",
                         [](const ReceivedRequest& request) { return FakeAnswer::failure(403, request.echo()); });
    const auto refused = failureOf<SourceError>([&] { feed.client.fetchManifest(); });
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(refused.description().find("lic-5e2b9d"), std::string::npos) << refused.description();

    // A broken document whose parser error quotes the echoed key.
    feed.h.store.respond("/feed/v1/manifest.json", [](const ReceivedRequest& request) {
        // The JSON string is never closed, so parsing fails right after the key.
        return FakeAnswer::ok("{\"key\":\"" + request.headers.get("X-Kestravo-License").value_or(""));
    });
    const auto broken = failureOf<SourceError>([&] { feed.client.fetchManifest(); });
    EXPECT_EQ(broken.kind(), SourceError::Kind::contractChanged);
    EXPECT_EQ(broken.description().find("lic-5e2b9d"), std::string::npos) << broken.description();
}
