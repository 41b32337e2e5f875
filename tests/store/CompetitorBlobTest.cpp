#include <gtest/gtest.h>

#include "store/CompetitorBlob.hpp"

namespace kestravo {
namespace {

// What the general reader makes of the blob: the first `count` competitors, or none when the
// list does not read.
std::vector<Competitor> expected(std::string_view blob, std::size_t count) {
    try {
        auto list = Competitor::listFromJson(json::parse(blob));
        if (list.size() > count) list.resize(count);
        return list;
    } catch (const DecodingError&) {
        return {};
    }
}

std::string competitor(int id, const std::string& extra = "") {
    return R"({"id":)" + std::to_string(id) + R"(,"name":"App )" + std::to_string(id) +
           R"(","developerName":"Dev","developerId":7,"ratingCount":12,"averageRating":4.5)" + extra + "}";
}

std::string list(int count, const std::string& extraOfLast = "") {
    std::string text = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += ",";
        text += competitor(i, i == count ? extraOfLast : "");
    }
    return text + "]";
}

TEST(CompetitorBlob, ReadsExactlyWhatTheGeneralReaderReads) {
    const std::string withEverything =
        R"(,"iconURL":"https://example.com/a%20b.png","releaseDate":7.25,"primaryGenreId":6014,"subtitle":"Sub")";
    const std::string cases[] = {
        list(7),
        list(3, withEverything),
        list(2, R"(,"iconURL":null,"releaseDate":null,"primaryGenreId":null,"subtitle":null,"unknown":[1,{"x":null}])"),
        "[]",
        R"([{"id":"123","name":"n","developerName":"d","developerId":1.0,"ratingCount":-3,"averageRating":5}])",
        R"([{"id":"+5","name":"n","developerName":"d","developerId":1,"ratingCount":0,"averageRating":0,"name":"last"}])",
        list(25, R"(,"ratingCount":null)"),
        list(9, R"(,"iconURL":"has space")"),
        list(6, R"(,"subtitle":5)"),
        list(6, R"(,"releaseDate":"2024-01-01")"),
        list(6, R"(,"averageRating":"4.5")"),
        list(6, R"(,"developerId":1.5)"),
        list(6, R"(,"developerId":9223372036854775808)"),
        R"([{"id":"12a","name":"n","developerName":"d","developerId":1,"ratingCount":0,"averageRating":0}])",
        R"([{"id":12.5,"name":"n","developerName":"d","developerId":1,"ratingCount":0,"averageRating":0}])",
        R"([{"name":"n","developerName":"d","developerId":1,"ratingCount":0,"averageRating":0}])",
        "[1]",
        "[{}]",
        "{}",
        "null",
        "not json",
        "",
        list(3).substr(0, 40),
        "[\"\xff\"]",
    };
    for (const auto& blob : cases) {
        EXPECT_EQ(leadingCompetitors(blob, 5), expected(blob, 5)) << blob;
    }
}

} // namespace
} // namespace kestravo
