/*
 * Checks how weekly search popularity reports are queried, paged and parsed. Most tests put a fake
 * ads client behind the API; it serves slices of an imaginary report and records each query, so
 * the tests can compare the offsets and filters sent. Others call the static parsing, request body
 * and week functions directly. The last one swaps in the real ads client and sends a query through
 * the fake store.
 */
#include <gtest/gtest.h>

#include "models/DayKey.hpp"
#include "sources/AppleAdsKeys.hpp"
#include "sources/SearchTermPopularityAPI.hpp"
#include "support/FailureOf.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

// A Sunday, the day on which report weeks begin.
const Date kWeek = *DayKey::date("2025-10-05");

// Answers each query from the report rows with the query's offset and page size.
class FakeReport final : public AppleAdsClienting {
public:
    explicit FakeReport(std::size_t rows, std::size_t badEvery = 0) : rows_(rows), badEvery_(badEvery) {}

    std::vector<AdAccount> adAccounts() override { return {}; }
    std::string send(const std::string& method, const std::string& path,
                     const std::optional<std::string>& body) override {
        // A failed expectation is recorded without stopping the call, so the caller still gets its
        // page.
        EXPECT_EQ(method, "POST");
        EXPECT_EQ(path, "insights/apps/search-term-popularity/query");
        queries.push_back(Json::parse(body.value()));
        const auto offset = queries.back()["pagination"]["offset"].get<std::size_t>();
        const auto size = queries.back()["pagination"]["pageSize"].get<std::size_t>();
        std::vector<Json> rows;
        for (std::size_t i = offset; i < std::min(offset + size, rows_); ++i) {
            Json row = formats::stpRow("term " + std::to_string(i), 50);
            if (badEvery_ != 0 && i % badEvery_ == 0) row.erase("searchPopularity1to100");
            rows.push_back(row);
        }
        return formats::stpAnswer(rows);
    }

    // Left public so that a test holding the shared pointer can read what was sent, or clear it
    // between calls.
    std::vector<Json> queries;

private:
    std::size_t rows_;
    std::size_t badEvery_;
};

SourceError rowsFailure(const std::string& body) {
    return failureOf<SourceError>([&] { SearchTermPopularityAPI::parseRows(body, "us", kWeek); });
}

} // namespace

TEST(SearchTermPopularityAPI, ReadsTheWholeReportPageByPage) {
    // Paging ends at the first page that is not full. 12000 rows come as 5000, 5000 and 2000. With
    // exactly 5000 the first page is full, so a second query is needed to learn that nothing
    // follows. An empty report still takes one query.
    const std::vector<std::tuple<std::size_t, std::vector<std::int64_t>>> cases{
        {12000, {0, 5000, 10000}}, {5000, {0, 5000}}, {0, {0}}};
    for (const auto& [total, offsets] : cases) {
        auto report = std::make_shared<FakeReport>(total);
        const auto rows = SearchTermPopularityAPI(report).fetchPage("us", kWeek, std::nullopt);
        EXPECT_EQ(rows.size(), total);
        std::vector<std::int64_t> sent;
        for (const auto& query : report->queries) sent.push_back(query["pagination"]["offset"].get<std::int64_t>());
        EXPECT_EQ(sent, offsets);
    }
}

TEST(SearchTermPopularityAPI, ABadRowDoesNotCutTheReportShort) {
    // Rows 0, 1000 and so on up to 6000 are bad, seven in all, five of them on the first page.
    // That page yields only 4995 terms, so the end must be judged by the rows received; counting
    // parsed terms would stop there and lose the last 2000 rows.
    auto report = std::make_shared<FakeReport>(7000, 1000);
    const auto rows = SearchTermPopularityAPI(report).fetchPage("us", kWeek, std::nullopt);
    EXPECT_EQ(report->queries.size(), 2u);
    EXPECT_EQ(rows.size(), 7000u - 7u);
}

TEST(SearchTermPopularityAPI, AReportLongerThanTwentyPagesFails) {
    auto report = std::make_shared<FakeReport>(1000);
    // At 10 rows a page the report would need 100 pages. After 20 queries the read throws, rather
    // than passing off the first 200 rows as the whole report.
    EXPECT_THROW(SearchTermPopularityAPI(report, 10).fetchPage("us", kWeek, std::nullopt), SourceError);
    EXPECT_EQ(report->queries.size(), 20u);
}

TEST(SearchTermPopularityAPI, QueryBody) {
    const auto body = Json::parse(
        SearchTermPopularityAPI::requestBody("de", *DayKey::date("2025-12-28"), AppleAdsGenre::games, 5000, 5000));
    // Comparing parsed JSON ignores the order of object keys but not that of fields and filters.
    // The end is the Saturday six days after the start, here in the next year, and the country is
    // sent in uppercase.
    EXPECT_EQ(body, Json::parse(R"({
        "fields":["searchTerm","rankInGenre","searchPopularity1to100","searchPopularityInGenre","searchPopularity1to5","genre"],
        "filters":[{"field":"countryOrRegion","operator":"EQUALS","value":"DE"},
                   {"field":"genre","operator":"EQUALS","value":"GAMES"}],
        "timeRange":{"start":"2025-12-28","end":"2026-01-03","granularity":"WEEKLY_SUN_SAT"},
        "pagination":{"offset":5000,"pageSize":5000}})"));
}

TEST(SearchTermPopularityAPI, TermQueriesAreNormalisedAndChunked) {
    auto report = std::make_shared<FakeReport>(0);
    const SearchTermPopularityAPI api(report);
    // With nothing left after normalising, no query is sent at all; an empty term filter is never
    // put to the server.
    EXPECT_TRUE(api.fetchTerms("us", kWeek, {"", "  "}).empty());
    EXPECT_TRUE(report->queries.empty());

    api.fetchTerms("us", kWeek, {"Photo Editor", "photo editor ", ""});
    ASSERT_EQ(report->queries.size(), 1u);
    EXPECT_EQ(report->queries[0]["filters"].back(),
              Json::parse(R"({"field":"searchTerm","operator":"IN","value":["photo editor"]})"));
    // The two filters are country and term, so a term query is not narrowed to a genre.
    EXPECT_EQ(report->queries[0]["filters"].size(), 2u);

    report->queries.clear();
    std::vector<std::string> terms;
    // 250 terms split into chunks of 100, 100 and 50. Numbering from 1000 gives each name the same
    // length, so sorting as text would not change which one comes first.
    for (int i = 0; i < 250; ++i) terms.push_back("term " + std::to_string(1000 + i));
    api.fetchTerms("us", kWeek, terms);
    ASSERT_EQ(report->queries.size(), 3u);
    EXPECT_EQ(report->queries[2]["filters"].back()["value"].size(), 50u);
    EXPECT_EQ(report->queries[0]["filters"].back()["value"][0], "term 1000");
    for (const auto& query : report->queries) {
        // The fake report is empty, so every chunk ends after its first page. Term queries ask for
        // 1000 rows a page, not the 5000 of a full report.
        EXPECT_EQ(query["pagination"], Json::parse(R"({"offset":0,"pageSize":1000})"));
    }
}

TEST(SearchTermPopularityAPI, RowsBecomeTopTerms) {
    Json row = formats::stpRow("  Photo Editor ", 63);
    // The week inside a row is ignored; terms carry the week that was asked for.
    row["week"] = "1999-01-03";
    // A term of spaces is present, so the row passes and its term becomes empty, unlike the empty
    // string in RowFailures, which counts as missing. A missing rank becomes 0, a null genre an
    // empty one, and the other missing numbers stay unset.
    Json sparse{{"searchTerm", "   "}, {"searchPopularity1to100", 7}, {"genre", nullptr}};
    const auto terms = SearchTermPopularityAPI::parseRows(formats::stpAnswer({row, sparse}), "DE", kWeek);
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0], (AppleTopTerm{"de", kWeek, AppleAdsGenre::photoVideo, "photo editor", 3, 63, 40, 3}));
    EXPECT_EQ(terms[1], (AppleTopTerm{"de", kWeek, AppleAdsGenre{""}, "", 0, 7, std::nullopt, std::nullopt}));
    EXPECT_TRUE(SearchTermPopularityAPI::parseRows(formats::stpAnswer({}), "us", kWeek).empty());
}

TEST(SearchTermPopularityAPI, RowFailures) {
    const Json good = formats::stpRow("a", 5);
    const Json bad{{"searchTerm", ""}, {"searchPopularity1to100", 5}};
    // Bad rows are dropped as long as they are not the majority: one in three and one in two pass,
    // two in three and one in one fail. The error gives the count, which tells a changed format
    // from a few odd rows.
    EXPECT_EQ(SearchTermPopularityAPI::parseRows(formats::stpAnswer({good, bad, good}), "us", kWeek).size(), 2u);
    EXPECT_EQ(SearchTermPopularityAPI::parseRows(formats::stpAnswer({good, bad}), "us", kWeek).size(), 1u);
    EXPECT_EQ(rowsFailure(formats::stpAnswer({good, bad, bad})).detail(),
              "2/3 rows missing searchTerm or searchPopularity1to100");
    EXPECT_EQ(rowsFailure(formats::stpAnswer({bad})).detail(), "1/1 rows missing searchTerm or searchPopularity1to100");
    Json wrongType = good;
    // A rank sent as text is a wrong type, not a missing value. It fails the whole answer with the
    // same error as a body that has no rows or is not JSON.
    wrongType["rankInGenre"] = "3";
    for (const std::string body : {std::string(R"({"result":{}})"), std::string("{}"), std::string("[]"),
                                   formats::stpAnswer({wrongType}), std::string("nope"), std::string(50000, '{')}) {
        EXPECT_EQ(rowsFailure(body), SourceError::contractChanged("appleads.stp", "missing 'result.rows' key"))
            << body.substr(0, 30);
    }
}

TEST(SearchTermPopularityAPI, AppleWeeksStartOnSunday) {
    // The second argument of weekStart counts whole weeks back. 2025-10-08 is a Wednesday, so 0
    // gives Sunday the 5th and 1 gives September 28. Midnight on a Sunday belongs to the week it
    // opens. The 1969 case lies before the epoch, where time counts are negative and rounding must
    // still go backwards.
    const auto at = [](const char* day, int hour) { return *DayKey::date(day) + std::chrono::hours(hour); };
    EXPECT_EQ(SearchTermPopularityAPI::weekStart(at("2025-10-08", 15), 0), at("2025-10-05", 0));
    EXPECT_EQ(SearchTermPopularityAPI::weekStart(at("2025-10-08", 15), 1), at("2025-09-28", 0));
    EXPECT_EQ(SearchTermPopularityAPI::weekStart(at("2025-10-05", 0), 0), at("2025-10-05", 0));
    EXPECT_EQ(SearchTermPopularityAPI::weekStart(at("1969-12-31", 23), 0), at("1969-12-28", 0));
}

TEST(SearchTermPopularityAPI, GoesOverTheWireThroughTheAdsClient) {
    StoreHarness h;
    // The ads client needs an access token before it can query, so the token endpoint has to be
    // scripted as well.
    h.store.answer("/auth/oauth2/token", FakeAnswer::ok(formats::tokenAnswer("t")));
    h.store.answer("/v1/insights/apps/search-term-popularity/query",
                   FakeAnswer::ok(formats::stpAnswer({formats::stpRow("photo", 60)})));
    auto client = std::make_shared<AppleAdsClient>(
        h.client, AppleAdsCredentials{"c", "t", "k", AppleAdsKeys::generateKeyPair().privateKeyPEM, std::string("42")},
        std::make_shared<ClientSecretCache>(), h.endpoints().appleAdsAPI, h.endpoints().appleAdsToken, h.clock);
    // A single row is less than a full page, so one query is enough.
    EXPECT_EQ(SearchTermPopularityAPI(client).fetchPage("us", kWeek, std::nullopt).size(), 1u);
    const auto sent = h.store.received("/v1/insights/apps/search-term-popularity/query").at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.headers.get("X-AP-Context"), "adAccountId=42");
    EXPECT_EQ(Json::parse(sent.body)["filters"][0]["value"], "US");
}
