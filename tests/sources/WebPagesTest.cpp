#include <gtest/gtest.h>

#include "sources/AppStoreSSRAdapter.hpp"
#include "sources/JSONPath.hpp"
#include "sources/SSRExtractor.hpp"
#include "support/FailureOf.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

using namespace kestravo;
using namespace kestravo::testing;
using JSONPath::Token;

namespace {

SourceError extractFailure(const std::string& html) {
    return failureOf<SourceError>([&] { SSRExtractor::extract(html); });
}

Json appData(const Json& data) { return Json{{"data", Json::array({{{"data", data}}})}}; }

} // namespace

TEST(JSONPath, ParsesPaths) {
    const std::vector<std::pair<std::string, std::vector<Token>>> cases{
        {"data[0].data.shelves[].items[].lockup.adamId",
         {Token::makeKey("data"), Token::makeIndex(0), Token::makeKey("data"), Token::makeKey("shelves"),
          Token::makeWildcard(), Token::makeKey("items"), Token::makeWildcard(), Token::makeKey("lockup"),
          Token::makeKey("adamId")}},
        {"a[x].b", {Token::makeKey("a"), Token::makeKey("b")}},
        {"a[0", {Token::makeKey("a")}},
        {"a[-1]..b", {Token::makeKey("a"), Token::makeIndex(-1), Token::makeKey("b")}},
        {"", {}},
    };
    for (const auto& [path, tokens] : cases) EXPECT_EQ(JSONPath::parse(path), tokens) << path;
}

TEST(JSONPath, EvaluatesAndReads) {
    const Json json = Json::parse(
        R"({"a":[{"b":1},{"b":"2"},{"c":3}],"s":"4.5","f":12.0,"t":true,"big":1e30,"low":-9223372036854775809})");
    const auto values = JSONPath::evaluate(json, "a[].b");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(JSONPath::asAppID(values[1]), AppID{2});
    EXPECT_TRUE(JSONPath::evaluate(json, "a[-1]").empty());
    EXPECT_TRUE(JSONPath::evaluate(json, "a[5].b").empty());
    EXPECT_TRUE(JSONPath::evaluate(json, "missing[]").empty());

    const auto at = [&](const char* path) { return JSONPath::first(json, path); };
    EXPECT_EQ(JSONPath::asDouble(at("s")), 4.5);
    EXPECT_EQ(JSONPath::asInt(at("s")), std::nullopt);
    EXPECT_EQ(JSONPath::asInt(at("f")), 12);
    EXPECT_EQ(JSONPath::asString(at("a[0].b")), "1");
    EXPECT_EQ(JSONPath::asString(at("t")), std::nullopt);
    EXPECT_EQ(JSONPath::asInt(at("big")), std::nullopt);
    EXPECT_EQ(JSONPath::asAppID(at("low")), std::nullopt);
    EXPECT_EQ(JSONPath::asDouble(nullptr), std::nullopt);
}

TEST(SSRExtractor, FindsTheFirstServerDataScript) {
    const std::string data = R"({"data":[{"data":{"title":"x"}}]})";
    EXPECT_EQ(SSRExtractor::extract(formats::webPage(data)), Json::parse(data));
    const std::string attributes =
        "<script src=\"a.js\"></script><script nonce=\"n\" id=\"serialized-server-data\" type=\"application/json\">\n"
        "[1,\n2]\n</script><script id=\"serialized-server-data\">{}</script>";
    EXPECT_EQ(SSRExtractor::extract(attributes), Json::parse("[1,2]"));

    const std::vector<std::pair<std::string, std::string>> failures{
        {"<html>no data</html>", "script id=serialized-server-data not found"},
        {"<script id=\"serialized-server-data\">{}", "script id=serialized-server-data not found"},
        {"<script id='serialized-server-data'>{}</script>", "script id=serialized-server-data not found"},
        {formats::webPage("{not json"), "serialized-server-data is not valid JSON"},
        {formats::webPage("42"), "serialized-server-data is not valid JSON"},
        {formats::webPage("&quot;{}&quot;"), "serialized-server-data is not valid JSON"},
        {formats::webPage(std::string(100000, '[')), "serialized-server-data is not valid JSON"},
    };
    std::string manyTags;
    for (int i = 0; i < 300'000; ++i) manyTags += "<script ";
    EXPECT_EQ(SSRExtractor::extract(manyTags + "><script id=\"serialized-server-data\">{}</script>"), Json::object());
    for (const auto& [html, detail] : failures) {
        EXPECT_EQ(extractFailure(html), SourceError::contractChanged("appstore.ssr", detail)) << html.substr(0, 60);
    }
}

TEST(SSRExtractor, SearchIdsTakeShelvesThenTheNextPageAppsOnce) {
    const Json nextPage = Json::parse(R"([{"id":"3","type":"apps"},{"id":4,"type":"apps"},{"id":5,"type":"editorial"},
        {"id":6},{"id":7,"type":1},{"id":1,"type":"apps"},"junk"])");
    EXPECT_EQ(SSRExtractor::searchIds(formats::webSearchData({1, 2}, nextPage)),
              (std::vector<AppID>{AppID{1}, AppID{2}, AppID{3}, AppID{4}}));
    EXPECT_TRUE(SSRExtractor::searchIds(Json::parse(R"({"data":[{"data":{}}]})")).empty());
}

TEST(AppPageInfo, ReadsTheFactsOfAnAppPage) {
    const Json full = appData(Json::parse(R"({
        "title":"Lumo Photo","version":"4.2",
        "lockup":{"title":"Other","subtitle":"Edit photos","rating":"4.5"},
        "shelfMapping":{"informationRibbon":{"items":[{"content":{"ratingCount":1200.0,"rating":3.9}}]},
                        "information":{"items":[{"summary":"Seller"},{"summary":"Photo & Video"}]}}})"));
    EXPECT_EQ(AppPageInfo::fromJson(full),
              (AppPageInfo{"Lumo Photo", "Edit photos", 1200, 4.5, "Photo & Video", "4.2"}));

    const Json lockupOnly = appData(Json::parse(R"({"lockup":{"title":"Lockup"},
        "shelfMapping":{"informationRibbon":{"items":[{"content":{"rating":3.9}}]}}})"));
    EXPECT_EQ(AppPageInfo::fromJson(lockupOnly),
              (AppPageInfo{"Lockup", std::nullopt, 0, 3.9, std::nullopt, std::nullopt}));

    const Json emptyTitle = appData(Json::parse(R"({"title":"","lockup":{"title":"Lockup"}})"));
    for (const auto& page : {emptyTitle, Json::array()}) {
        EXPECT_EQ(failureOf<SourceError>([&] { AppPageInfo::fromJson(page); }).description(),
                  "contract changed for appstore.ssr: missing title at data[0].data.title");
    }
}

TEST(AppStoreSSRAdapter, RequestsPagesWithBrowserHeaders) {
    StoreHarness h;
    h.store.answer("/de/ipad/search",
                   FakeAnswer::ok(formats::webPage(formats::webSearchData({9, 8}).dump()), "text/html"));
    h.store.answer("/de/app/id123", FakeAnswer::ok(formats::webPage(appData({{"title", "Lumo"}}).dump()), "text/html"));
    const AppStoreSSRAdapter adapter(h.client, h.endpoints());

    EXPECT_EQ(adapter.search("photo editor", "DE~ipad"), (std::vector<AppID>{AppID{9}, AppID{8}}));
    EXPECT_EQ(adapter.appPage(AppID{123}, "de~mac").title, "Lumo");

    const auto sent = h.store.received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].query, "term=photo%20editor");
    for (const auto& request : sent) {
        EXPECT_EQ(request.headers.get("User-Agent"), AppStoreSSRAdapter::userAgent);
        EXPECT_EQ(request.headers.get("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        EXPECT_EQ(request.headers.get("Accept-Language"), "en-US,en;q=0.9");
    }
}

TEST(AppStoreSSRAdapter, AMarketCannotReachAnotherPath) {
    StoreHarness h;
    const AppStoreSSRAdapter adapter(h.client, h.endpoints());
    EXPECT_THROW(adapter.appPage(AppID{1}, "../admin?x=#"), SourceError);
    EXPECT_EQ(h.store.received().at(0).path, "/../admin?x=#/app/id1");
}
