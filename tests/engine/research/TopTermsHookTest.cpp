/*
 * Checks which reports the hook asks for: whole weekly reports of the countries it is given, then
 * the history of the terms tracked there. The fixture answers the queries itself, and asked()
 * turns the recorded ones into lines that are compared in order. The record grows over the runs,
 * so a second run is judged by what it adds.
 */
#include "engine/research/ResearchFixture.hpp"
#include "engine/research/TopTermsHook.hpp"

namespace kestravo::testing {
namespace {

class TopTermsHookTest : public ResearchTest {
protected:
    TopTermsHookTest() {
        report([](const ReportQuery& query) {
            std::vector<Json> rows;
            // A query with terms gets a row for each; a whole report gets one row such as "us
            // top", which shows in the history that the import was stored.
            for (const auto& term : query.terms) rows.push_back(reportRow(term, 30));
            if (query.terms.empty()) rows.push_back(reportRow(query.country + " top", 80));
            return FakeAnswer::ok(formats::stpAnswer(rows));
        });
        track({"photo"}, "us");
        // Asked for under plain "us", together with "photo".
        track({"video"}, "us~ipad");
        track({"collage"}, "gb");
        track({"mac only"}, "de~mac");
    }

    // Each report query as "country week: terms", "all" for a whole report.
    std::vector<std::string> asked() const {
        std::vector<std::string> lines;
        for (const auto& query : reportQueries()) {
            std::string line = query.country + " " + query.week + ":";
            for (const auto& term : query.terms) line += " " + term;
            lines.push_back(query.terms.empty() ? line + " all" : line);
        }
        return lines;
    }
};

TEST_F(TopTermsHookTest, DoesNothingWithoutAppleData) {
    TopTermsHook::make(corpus(Data::none))();
    EXPECT_TRUE(h.store.received().empty());
}

TEST_F(TopTermsHookTest, ImportsWhenTheUnitedStatesLackLastWeekThenFillsInTheTrackedTermsHistory) {
    TopTermsHook::run(corpus(Data::appleAds), {"us", "gb"});
    // Two whole reports, then four weeks for each country, newest first: ten queries.
    EXPECT_EQ(asked(),
              (std::vector<std::string>{"us 2025-10-26: all", "gb 2025-10-26: all", "gb 2025-10-26: collage",
                                        "gb 2025-10-19: collage", "gb 2025-10-12: collage", "gb 2025-10-05: collage",
                                        "us 2025-10-26: photo video", "us 2025-10-19: photo video",
                                        "us 2025-10-12: photo video", "us 2025-10-05: photo video"}));
    EXPECT_EQ(activeWeek("us"), "2025-10-26");
    EXPECT_EQ(CorpusRepository(db).history("us top", "us").size(), 1u);
    EXPECT_EQ(CorpusRepository(db).history("video", "us").size(), 4u);

    // Next time the week is current: only the newest week of history is loaded again.
    TopTermsHook::run(corpus(Data::appleAds), {"us", "gb"});
    // Ten before, plus one week for each of the two countries; no whole report is asked for again.
    EXPECT_EQ(asked().size(), 12u);
    EXPECT_EQ(asked().back(), "us 2025-10-26: photo video");
}

} // namespace
} // namespace kestravo::testing
