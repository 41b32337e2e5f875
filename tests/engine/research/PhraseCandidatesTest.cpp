// Phrases proposed from an app's title and subtitle.

#include <gtest/gtest.h>

#include "engine/research/CompetitorService.hpp"

using namespace kestravo;

namespace {

using Phrases = std::vector<std::string>;

// Built once on first use and shared by reference. These four words decide which windows fall out:
// in "Collage maker for the family" both "maker for" and "the family" are dropped, so "family" is
// left to stand alone.
const StopWords& stopWords() {
    static const StopWords words = StopWords::parse("for\nthe\nto\ndo\n");
    return words;
}

Phrases candidates(std::string_view title, std::optional<std::string> subtitle, std::int64_t limit, bool excludeBrand,
                   std::string_view developer = "") {
    return CompetitorService::keywordCandidates(title, subtitle, developer, limit, excludeBrand, stopWords());
}

TEST(PhraseCandidates, LongestPhrasesFirstThenInTextOrder) {
    // The case change splits "PhotoEditor", and windows run across the border between title and
    // subtitle, as "editor pro collage" shows. Three phrases of three words and four of two leave
    // room for one single word under the limit of 8, so the list ends at "photo".
    EXPECT_EQ(candidates("PhotoEditor Pro", "Collage maker for the family", 8, false),
              (Phrases{"photo editor pro", "editor pro collage", "pro collage maker", "photo editor", "editor pro",
                       "pro collage", "collage maker", "photo"}));
    // With the brand excluded, the title's photo, editor and pro drop out and four phrases remain.
    // Limits of 4 and 40 therefore give the same list: the limit is a cap, and a short list is not
    // filled up.
    EXPECT_EQ(candidates("PhotoEditor Pro", "Collage maker for the family", 4, true),
              (Phrases{"collage maker", "collage", "maker", "family"}));
    EXPECT_EQ(candidates("PhotoEditor Pro", "Collage maker for the family", 40, true),
              (Phrases{"collage maker", "collage", "maker", "family"}));
}

TEST(PhraseCandidates, EdgeCases) {
    struct Case {
        const char* name;
        std::string title;
        std::optional<std::string> subtitle;
        std::string developer;
        std::int64_t limit;
        bool excludeBrand;
        Phrases expected;
    };
    // "Notes 2 Go" gives "notes" and "go" but not "notes go", so a one-character word still takes
    // its place in a window and spoils it, rather than being removed beforehand. Developer words
    // match whole: "Labs" does not take away "lab".
    const std::vector<Case> cases{
        {"nothing to split", "", std::nullopt, "", 10, false, {}},
        {"limit 0", "Photo Editor", "Collage", "", 0, false, {}},
        {"every word excluded", "Snap Photo", "snap photo", "", 10, true, {}},
        {"developer words never appear",
         "Lumo Photo",
         "Photo lab",
         "Lumo Labs Inc",
         10,
         false,
         {"photo photo lab", "photo photo", "photo lab", "photo", "lab"}},
        {"to do may open a phrase", "ToDo List", std::nullopt, "", 10, false, {"to do list", "list"}},
        {"one-character words drop their windows", "Notes 2 Go", std::nullopt, "", 10, false, {"notes", "go"}},
        {"numbers alone are no phrase", "Calendar 2024", std::nullopt, "", 10, false, {"calendar 2024", "calendar"}},
        {"too long for an integer",
         "1234567890123456789012345",
         std::nullopt,
         "",
         10,
         false,
         {"1234567890123456789012345"}},
        {"largest integer is a number", "9223372036854775807", std::nullopt, "", 10, false, {}},
        {"one past the largest is a word", "9223372036854775808", std::nullopt, "", 10, false, {"9223372036854775808"}},
        {"a repeated phrase keeps its first place",
         "Photo Editor",
         "best photo editor",
         "",
         10,
         false,
         {"photo editor best", "editor best photo", "best photo editor", "photo editor", "editor best", "best photo",
          "photo", "editor", "best"}},
        {"a title word in the subtitle is excluded too",
         "Snap",
         "snap collage maker",
         "",
         10,
         true,
         {"collage maker", "collage", "maker"}},
        {"case folds into one phrase",
         "PHOTO",
         "Photo photo",
         "",
         10,
         false,
         {"photo photo photo", "photo photo", "photo"}},
    };
    for (const auto& c : cases) {
        // The name tells which row failed, and a mismatch does not stop the rows after it.
        EXPECT_EQ(candidates(c.title, c.subtitle, c.limit, c.excludeBrand, c.developer), c.expected) << c.name;
    }
}

}
