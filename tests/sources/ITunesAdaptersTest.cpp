/*
 * Checks how the iTunes search and lookup adapters build their queries and turn answers into apps.
 * Tests of whole calls go through a StoreHarness, whose store serves scripted answers and records
 * requests. Tests of parsing hand JSON text straight to parseResponse or parseDate. The cases
 * separate three outcomes: a bad entry that is skipped, an answer whose shape has changed, and one
 * that cannot be decoded at all.
 */
#include <gtest/gtest.h>

#include "sources/ITunesSearchAdapter.hpp"
#include "sources/LookupAdapter.hpp"
#include "support/FailureOf.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

SourceError parseFailure(const std::string& body) {
    return failureOf<SourceError>([&] { ITunesSearchAdapter::parseResponse(body); });
}

Json app(std::int64_t id, const std::string& name) { return formats::itunesApp(id, name); }

} // namespace

TEST(ITunesSearchAdapter, SearchSendsItsQueryInOrderAndReadsTheApps) {
    StoreHarness h;
    h.store.answer("/search", FakeAnswer::ok(formats::itunesAnswer({app(1, "Lumo Photo"), app(2, "Pix")})));
    const ITunesSearchAdapter adapter(h.client, h.endpoints());

    // The storefront "DE~ipad" carries two things: the country, sent in lower case, and a device
    // suffix that selects the entity iPadSoftware. The term contains an ampersand and a plus,
    // which would split the query or turn into a space if they were sent unencoded.
    const auto apps = adapter.search("photo & video+", "DE~ipad", 200);
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].id, AppID{1});
    EXPECT_EQ(apps[0].name, "Lumo Photo");
    EXPECT_EQ(apps[0].developerName, "Lumo Photo Ltd");
    EXPECT_EQ(apps[0].developerId, 10);
    EXPECT_EQ(apps[0].iconURL, "https://is1-ssl.mzstatic.com/image/1/512x512bb.jpg");
    EXPECT_EQ(apps[0].primaryGenreId, 6008);
    EXPECT_EQ(apps[0].releaseDate, dateFromUnixSeconds(1'552'546'800));
    EXPECT_EQ(apps[0].ratingCount, 1200);
    EXPECT_EQ(apps[0].averageRating, 4.5);
    // The platform comes from the app's own entry, not from the iPad search that found it.
    EXPECT_EQ(apps[0].platform, StorePlatform::iphone);
    EXPECT_EQ(apps[0].appDescription, "An app called Lumo Photo.");
    EXPECT_EQ(apps[0].subtitle, std::nullopt);

    const auto sent = h.store.received("/search").at(0);
    EXPECT_EQ(sent.query, "term=photo%20%26%20video%2B&country=de&entity=iPadSoftware&limit=200");
    EXPECT_EQ(sent.queryValue("term"), "photo & video+");
}

TEST(ITunesSearchAdapter, ParserToleratesUpToHalfTheEntriesInvalid) {
    Json noName = app(2, "x");
    noName.erase("trackName");
    Json emptyName = app(3, "");
    Json noId = app(4, "y");
    noId.erase("trackId");
    // One bad entry out of two is exactly half and is skipped. Two out of three pass the limit and
    // fail the whole answer, with an empty name counting the same as a missing one.
    EXPECT_EQ(ITunesSearchAdapter::parseResponse(formats::itunesAnswer({app(1, "A"), noName})).size(), 1u);
    EXPECT_EQ(parseFailure(formats::itunesAnswer({app(1, "A"), noId, emptyName})),
              SourceError::contractChanged("itunes.search", "2/3 results missing trackId/trackName"));
    // No results is a valid answer, unlike a missing "results" key.
    EXPECT_TRUE(ITunesSearchAdapter::parseResponse(R"({"resultCount":0,"results":[]})").empty());
    const auto repeated =
        ITunesSearchAdapter::parseResponse(formats::itunesAnswer({app(1, "First"), app(1, "Second")}));
    ASSERT_EQ(repeated.size(), 1u);
    // When an id is repeated, the first entry wins.
    EXPECT_EQ(repeated[0].name, "First");
}

TEST(ITunesSearchAdapter, ParserFailures) {
    // A field of the wrong type is treated more strictly than a missing one: it fails the whole
    // answer as a decoding error instead of being skipped and counted.
    Json textId = app(1, "A");
    textId["trackId"] = "1";
    Json badDevice = app(2, "B");
    badDevice["supportedDevices"] = Json::array({"iPhone", 5});
    // A missing or null "results" means the contract changed; the other inputs fail as decoding
    // errors. The million nested brackets would exhaust the stack of a parser that recurses
    // without a limit. The text with a zero byte needs its explicit length of 7, because a plain
    // literal would end at that byte and append nothing.
    const std::vector<std::pair<std::string, SourceError::Kind>> cases{
        {R"({"resultCount":0})", SourceError::Kind::contractChanged},
        {R"({"results":null})", SourceError::Kind::contractChanged},
        {formats::itunesAnswer({textId}), SourceError::Kind::decoding},
        {formats::itunesAnswer({badDevice}), SourceError::Kind::decoding},
        {R"({"results":[1]})", SourceError::Kind::decoding},
        {R"({"results":{}})", SourceError::Kind::decoding},
        {"[]", SourceError::Kind::decoding},
        {"", SourceError::Kind::decoding},
        {"<html>busy</html>", SourceError::Kind::decoding},
        {std::string(1'000'000, '[') + std::string(1'000'000, ']'), SourceError::Kind::decoding},
        {std::string("{\"results\":[\xff]}"), SourceError::Kind::decoding},
        {formats::itunesAnswer({app(1, "A")}) + std::string("\0<html>", 7), SourceError::Kind::decoding},
        {formats::itunesAnswer({app(1, "A")}) + "<html>", SourceError::Kind::decoding},
    };
    for (const auto& [body, kind] : cases) {
        const auto error = parseFailure(body);
        // Only the first 60 bytes are printed, since one of the bodies is two million bytes long.
        EXPECT_EQ(error.kind(), kind) << body.substr(0, 60);
        EXPECT_EQ(error.source(), "itunes.search");
    }
    EXPECT_EQ(parseFailure(R"({"resultCount":0})").detail(), "missing 'results' key");
}

TEST(ITunesSearchAdapter, FieldRules) {
    // A null seller counts as absent and gives an empty name, and the 100-pixel icon is used when
    // no larger one is given.
    Json minimal{
        {"trackId", 9}, {"trackName", "Bare"}, {"sellerName", nullptr}, {"artworkUrl100", "https://x/100.png"}};
    // Without a seller the artist's name is used. A bad icon URL leaves the icon empty but keeps
    // the app.
    Json artistOnly{{"trackId", 10},
                    {"trackName", "Art"},
                    {"artistName", "Artist"},
                    {"artworkUrl512", "not a url"},
                    {"kind", "mac-software"}};
    // Every listed device is an iPad, matched without regard to case, which makes this an iPad
    // app. The first date has a fraction and a zone and is read to the millisecond; the second has
    // no zone and is dropped.
    Json ipadOnly{{"trackId", 11},
                  {"trackName", "Pad"},
                  {"supportedDevices", {"iPadPro-iPadPro", "IPADAIR"}},
                  {"releaseDate", "2020-01-02T03:04:05.678Z"},
                  {"currentVersionReleaseDate", "2020-01-02T03:04:05"}};
    const auto apps = ITunesSearchAdapter::parseResponse(formats::itunesAnswer({minimal, artistOnly, ipadOnly}));
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].developerName, "");
    EXPECT_EQ(apps[0].developerId, 0);
    EXPECT_EQ(apps[0].iconURL, "https://x/100.png");
    EXPECT_EQ(apps[0].ratingCount, 0);
    EXPECT_EQ(apps[0].platform, StorePlatform::iphone);
    EXPECT_EQ(apps[1].developerName, "Artist");
    EXPECT_EQ(apps[1].iconURL, std::nullopt);
    EXPECT_EQ(apps[1].platform, StorePlatform::mac);
    EXPECT_EQ(apps[2].platform, StorePlatform::ipad);
    EXPECT_EQ(apps[2].releaseDate, dateFromUnixSeconds(1'577'934'245.678));
    EXPECT_EQ(apps[2].currentVersionReleaseDate, std::nullopt);
}

TEST(ITunesSearchAdapter, DateRule) {
    // The offset is applied before the year is checked. 18:20:11+02:00 is the same instant as
    // 16:20:11Z. Likewise 0000-12-31T23:00:00-01:00 is midnight UTC on the first day of year 1 and
    // is accepted, while 0001-01-01T00:30:00+01:00 falls back into year 0 and is not. Impossible
    // days such as 30 February give no date.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"2024-05-02T16:20:11Z", 1'714'666'811},
        {"2024-05-02T18:20:11+02:00", 1'714'666'811},
        {"2024-05-02T16:20:11.5Z", 1'714'666'811.5},
        {"2024-05-02T16:20:11", std::nullopt},
        {"2024-02-30T00:00:00Z", std::nullopt},
        {"2024-05-02 16:20:11Z", std::nullopt},
        {"", std::nullopt},
        // Only the years 0001 to 9999, whatever the zone.
        {"0001-01-01T00:00:00Z", -62'135'596'800},
        {"9999-12-31T23:59:59Z", 253'402'300'799},
        {"0000-12-31T23:00:00-01:00", -62'135'596'800},
        {"0000-01-01T00:00:00+01:00", std::nullopt},
        {"0001-01-01T00:30:00+01:00", std::nullopt},
        {"0000-12-31T23:59:59Z", std::nullopt},
        {"9999-12-31T23:30:00-01:00", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        const auto date = ITunesSearchAdapter::parseDate(text);
        // Has to stop the test on a mismatch, because the next line dereferences the parsed date.
        ASSERT_EQ(date.has_value(), seconds.has_value()) << text;
        if (seconds) EXPECT_EQ(*date, dateFromUnixSeconds(*seconds)) << text;
    }
}

TEST(LookupAdapter, DedupesAndBatchesInTheOrderGiven) {
    StoreHarness h;
    h.store.answer("/lookup", FakeAnswer::ok(formats::itunesAnswer({app(5, "Five"), app(7, "Seven")})));
    const LookupAdapter adapter(h.client, 100, h.endpoints());
    const auto apps = adapter.lookup({AppID{5}, AppID{5}, AppID{7}}, "de~ipad");
    EXPECT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps.at(AppID{7}).name, "Seven");
    // The repeated id 5 is sent once and the given order is kept. Unlike search, lookup asks for
    // the entity "software" even with the iPad suffix.
    EXPECT_EQ(h.store.received("/lookup").at(0).query, "id=5,7&country=de&entity=software");

    std::vector<AppID> many;
    for (std::int64_t i = 1; i <= 250; ++i) many.push_back(AppID{i});
    StoreHarness batched;
    batched.store.answer("/lookup", FakeAnswer::ok(formats::itunesAnswer({})));
    LookupAdapter(batched.client, 100, batched.endpoints()).lookup(many, "us");
    const auto sent = batched.store.received("/lookup");
    // 250 ids in batches of 100 make three requests: 1 to 100, 101 to 200, and 201 to 250.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[0].queryValue("id")->starts_with("1,2,"));
    EXPECT_TRUE(sent[2].queryValue("id")->starts_with("201,"));
    EXPECT_TRUE(sent[2].queryValue("id")->ends_with(",250"));
    // The batches keep the iTunes host's spacing, in virtual time.
    EXPECT_EQ(batched.spacing(), (std::vector<double>{3.0, 3.0}));
}

TEST(LookupAdapter, EdgeCases) {
    StoreHarness h;
    h.store.answer("/lookup", FakeAnswer::ok(formats::itunesAnswer({})));
    // With no ids there is nothing to ask, so no request may be sent.
    EXPECT_TRUE(LookupAdapter(h.client, 100, h.endpoints()).lookup({}, "us").empty());
    EXPECT_TRUE(h.store.received().empty());

    // A batch size of 0 could never make progress through the ids. It behaves like 1, so two ids
    // take two requests.
    LookupAdapter(h.client, 0, h.endpoints()).lookup({AppID{1}, AppID{2}}, "us");
    EXPECT_EQ(h.store.received("/lookup").size(), 2u);

    // The answers are served in turn: the first batch succeeds and the second gets a 404. The
    // lookup throws as a whole and does not return the one app it already found.
    h.store.answer("/lookup", {FakeAnswer::ok(formats::itunesAnswer({app(1, "One")})), FakeAnswer::failure(404)});
    EXPECT_THROW(LookupAdapter(h.client, 1, h.endpoints()).lookup({AppID{1}, AppID{2}}, "us"), SourceError);

    SourceEndpoints broken;
    broken.itunes = "not a base";
    EXPECT_EQ(failureOf<SourceError>([&] { LookupAdapter(h.client, 1, broken).lookup({AppID{1}}, "us"); }),
              SourceError::transport("invalid iTunes Lookup base URL"));
}
