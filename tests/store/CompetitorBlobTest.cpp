/*
 * Checks that `leadingCompetitors`, which reads only the first competitors of a JSON blob, gives
 * the same answer as parsing the whole list and cutting it down. `expected` computes that answer
 * through the general reader, so the tests never spell out results by hand. One test feeds it
 * chosen edge cases built by `list` and `competitor`, the other thousands of seeded random blobs.
 * A change in what the general reader accepts therefore changes what the fast reader has to do.
 */
#include <gtest/gtest.h>

#include <random>

#include "store/CompetitorBlob.hpp"

namespace kestravo {
namespace {

// What the general reader makes of the blob: the first `count` competitors, or none when the
// list does not read.
std::vector<Competitor> expected(std::string_view blob, std::size_t count) {
    // Only a `DecodingError` counts as an unreadable list. Any other exception leaves this
    // function and fails the test.
    try {
        auto list = Competitor::listFromJson(json::parse(blob));
        // The size check matters because `resize` would otherwise pad a short list with default
        // competitors.
        if (list.size() > count) list.resize(count);
        return list;
    } catch (const DecodingError&) {
        // One bad entry costs the whole list, even if it stands after the first `count`, because
        // the general reader decodes everything before the cut.
        return {};
    }
}

// `extra` must start with a comma, as it is pasted in after the last member. When it names a
// member already written, the object holds that key twice, and both readers have to settle on the
// same occurrence.
std::string competitor(int id, const std::string& extra = "") {
    return R"({"id":)" + std::to_string(id) + R"(,"name":"App )" + std::to_string(id) +
           R"(","developerName":"Dev","developerId":7,"ratingCount":12,"averageRating":4.5)" + extra + "}";
}

// Builds competitors with ids 1 to `count`. Only the last one gets the extra text, so `count` also
// decides whether the oddity falls inside or beyond the part being asked for. A count of 0 gives
// "[]".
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
    // With five competitors asked for, the lists of 6, 9 and 25 hide their oddity behind the part
    // that is returned, which shows whether the fast reader still judges the rest. The lists of 2
    // and 3 put it inside that part. Cutting `list(3)` to 40 bytes ends it right after the colon
    // of the first "developerName". The garbage suffix passes its length, 8, because a plain C
    // string would end at the leading zero byte.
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
        // Numbers the fast parser cannot hold, or can hold only as a rounded double.
        list(2, R"(,"averageRating":18446744073709551616)"),
        list(2, R"(,"unknown":-100000000000000000000000)"),
        list(2, R"(,"developerId":-9223372036854775809)"),
        list(2, R"(,"developerId":9223372036854775807.0)"),
        list(2, R"(,"developerId":-9223372036854775808.0)"),
        list(2, R"(,"developerId":1.0000000000000000001)"),
        list(2, R"(,"primaryGenreId":6.014e3)"),
        list(2, R"(,"id":1e2)"),
        list(2, R"(,"ratingCount":1e19)"),
        list(2, R"(,"releaseDate":1e300)"),
        list(2, R"(,"releaseDate":-9.3e18)"),
        list(2, R"(,"releaseDate":252423993600)"),
        // Bytes after the list, and text only one of the parsers would mind.
        list(2) + std::string("\0garbage", 8),
        list(2) + " \n\t",
        list(2) + " x",
        "\xef\xbb\xbf" + list(2),
        list(2, R"(,"name":"\ud800")"),
        list(2, R"(,"name":"\udc00\ud800")"),
        list(2, R"(,"name":"a\u0000b")"),
        list(2, R"(,"id":7,"id":"8")"),
        list(2, ",\"unknown\":" + std::string(1100, '[') + std::string(1100, ']')),
    };
    for (const auto& blob : cases) {
        // A mismatch does not stop the loop, so one run reports every blob that differs.
        EXPECT_EQ(leadingCompetitors(blob, 5), expected(blob, 5)) << blob;
    }
}

// Random blobs of competitor-like objects, whose members take tricky values, some of them
// cut short or with a stray byte: the fast reader must read each exactly as the full one.
TEST(CompetitorBlob, AgreesWithTheGeneralReaderOnRandomBlobs) {
    // The order matters: the well-formed values below are chosen by index into this list.
    const std::vector<std::string> keys{"id",          "name",          "developerName", "developerId",    "iconURL",
                                        "ratingCount", "averageRating", "releaseDate",   "primaryGenreId", "subtitle",
                                        "other"};
    // Many of these sit on the edges of a 64-bit integer: 9223372036854775807 is the largest, the
    // next number up no longer fits, and 9.3e18 is slightly too big as well. 4.0000000000000000001
    // becomes exactly 4 as a double, though its text is not a whole number.
    const std::vector<std::string> values{"0",
                                          "-0",
                                          "7",
                                          "-7",
                                          "1.0",
                                          "1.5",
                                          "1e3",
                                          "-2.5e-1",
                                          "9223372036854775807",
                                          "9223372036854775808",
                                          "-9223372036854775808",
                                          "-9223372036854775809",
                                          "18446744073709551616",
                                          "1e19",
                                          "1e300",
                                          "-1e300",
                                          "9.3e18",
                                          "123456789012345678901234567890",
                                          "4.0000000000000000001",
                                          "\"12\"",
                                          "\"+5\"",
                                          "\"1.0\"",
                                          "\"\"",
                                          "\"https://example.com/i.png\"",
                                          "\"no url\"",
                                          "\"\\u00e9\"",
                                          "\"\\ud800\"",
                                          "null",
                                          "true",
                                          "[]",
                                          "{}",
                                          "[1,[2]]"};
    // The fixed seed lets a failing round come up again on the next run.
    std::mt19937 random(7);
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 4000; ++round) {
        std::string blob = "[";
        // Zero to two objects, never more than the two asked for below, so cutting a longer list
        // is left to the fixed cases.
        for (auto objects = random() % 3; objects > 0; --objects) {
            // A size above 1 means an object already follows the opening bracket, so a comma is
            // due.
            blob += blob.size() > 1 ? ",{" : "{";
            for (std::size_t k = 0; k < keys.size(); ++k) {
                // Mostly a well-formed member, sometimes missing, repeated or odd.
                if (random() % 8 == 0) continue;
                // A quarter of the members written take a value from the tricky list, whatever
                // type the key calls for.
                const bool odd = random() % 4 == 0;
                // Indexes 0, 3 and 5 are "id", "developerId" and "ratingCount", which share the
                // value 12. Keys without a case of their own get a short string.
                std::string value = odd                          ? pick(values)
                                    : k == 0 || k == 3 || k == 5 ? "12"
                                    : k == 6                     ? "4.5"
                                    : k == 4                     ? "\"https://a.b/c\""
                                    : k == 7                     ? "0"
                                    : k == 8                     ? "6014"
                                                                 : "\"x\"";
                // Any key may have been skipped, so the last character, not `k`, tells whether
                // this is the first member of the object.
                blob += (blob.back() == '{' ? "\"" : ",\"") + keys[k] + "\":" + value;
            }
            blob += "}";
        }
        blob += "]";
        // The position can equal the size, which puts the stray byte after the closing bracket.
        // The byte can be anything, including zero or invalid UTF-8.
        if (random() % 10 == 0) blob.insert(random() % (blob.size() + 1), 1, static_cast<char>(random() % 256));
        // The new size never exceeds the old, so this only shortens, possibly down to an empty
        // blob. It can hit a blob that already has a stray byte.
        if (random() % 10 == 0) blob.resize(random() % (blob.size() + 1));
        // The first difference ends the test. `PrintToString` keeps unprintable bytes legible in
        // the message.
        ASSERT_EQ(leadingCompetitors(blob, 2), expected(blob, 2)) << ::testing::PrintToString(blob);
    }
}

} // namespace
} // namespace kestravo
