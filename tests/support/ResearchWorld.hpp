/*
 * A GoogleTest fixture that gives each test a fresh temporary folder, database and engine, all on
 * the harness's fake clock. The seeding helpers write through the engine's repositories or through
 * short-lived ones over the same database. Rank points, scores and Apple's weeks take their day
 * from the caller, while insights and corpus terms are dated today(), so moving the clock before
 * seeding moves those rows. Some helpers return the id or the value they stored, for later calls
 * and comparisons.
 */
#pragma once

// The research screens' models over a database file and the fake store in virtual time, with
// helpers that seed what the screens read: apps, tracked keywords, rank points, scores,
// insights, search reads, corpus terms and Apple's weeks.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "engine/EngineContainer.hpp"
#include "models/DayKey.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/CorpusRepository.hpp"
#include "store/InsightRepository.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo::testing {

class ResearchWorld : public ::testing::Test {
protected:
    // The body runs after the members are built, so the engine is constructed before the clock
    // gets this time. Starting twelve hours into the day leaves room for virtual waits, which
    // advance this clock, before today() changes.
    ResearchWorld() { harness.clock->set(*DayKey::date("2025-11-05") + std::chrono::hours(12)); }

    std::string today() const { return DayKey::from(harness.clock->now()); }
    // For example, five days before "2025-11-05" is "2025-10-31". The day must be a valid key,
    // because the result is dereferenced unchecked.
    static std::string dayBefore(const std::string& day, std::int64_t days) { return *DayKey::adding(-days, day); }

    void addApp(std::int64_t id, const std::string& name, bool own = true) const {
        StoreApp app;
        app.id = AppID{id};
        app.name = name;
        app.developerName = name + " Inc.";
        container.apps().upsert(app, own, harness.clock->now());
    }
    // Tracks the term for the app in the market; the keyword's id.
    std::int64_t track(std::int64_t app, const std::string& term, const std::string& market = "us") const {
        // The term goes in as a one-element list, so the first id that comes back is its own.
        return container.tracking().track(AppID{app}, {term}, market, harness.clock->now()).front();
    }
    void rank(std::int64_t app, std::int64_t keyword, const std::string& market, const std::string& day,
              std::optional<std::int64_t> position) const {
        container.ranks().upsert({{AppID{app}, keyword, market, day, position}});
    }
    KeywordScore score(std::int64_t keyword, const std::string& market, const std::string& day,
                       std::optional<std::int64_t> popularity, std::int64_t difficulty) const {
        // One popularity fills both popularity fields, and the sub-score and flag stay fixed: a
        // difficulty of 10 still carries a ratingVolume of 55.5.
        KeywordScore score;
        score.keywordId = keyword;
        score.country = market;
        score.day = day;
        score.popularity = popularity;
        score.popInternal = popularity;
        score.difficulty = difficulty;
        score.difficultySubScores = {{"ratingVolume", 55.5}};
        score.flags = {"weakLeader"};
        score.formulaVersion = "v1";
        container.scores().upsert(score);
        return score;
    }
    AppKeywordInsight insight(std::int64_t app, std::int64_t keyword, const std::string& market,
                              std::int64_t opportunity) const {
        // No rank point is written to back the expected rank, and the classification stays
        // goodTarget even for an opportunity of 0.
        AppKeywordInsight insight;
        insight.appId = AppID{app};
        insight.keywordId = keyword;
        insight.country = market;
        insight.day = today();
        insight.expectedRank = 7;
        insight.rankSource = RankSource::observed;
        insight.downloadsLow = 3.4;
        insight.downloadsHigh = 12.8;
        insight.opportunity = opportunity;
        insight.classification = OpportunityClassification::goodTarget;
        InsightRepository(db).upsert(insight);
        return insight;
    }
    // A read of the term listing the apps in order, each a competitor.
    RankedSearch read(std::int64_t keyword, const std::string& term, const std::string& market,
                      const std::vector<std::int64_t>& apps) const {
        std::vector<AppID> ids;
        std::vector<Competitor> competitors;
        for (const auto app : apps) {
            ids.push_back(AppID{app});
            Competitor competitor;
            competitor.id = AppID{app};
            competitor.name = "App " + std::to_string(app);
            competitor.developerName = "Dev " + std::to_string(app);
            competitors.push_back(competitor);
        }
        // The count is the number of apps passed, so {30, 10} becomes a read of 2 results with
        // "App 30" first, and an empty list gives a count of 0.
        RankedSearch search(term, market, harness.clock->now(), ids, competitors, std::int64_t(apps.size()),
                            SearchSource::itunes);
        container.reads().upsert(search, keyword);
        return search;
    }
    void corpus(const std::string& country, const std::string& term, CorpusTerm::Source source,
                std::optional<std::int64_t> popularity = std::nullopt,
                std::optional<std::string> genre = std::nullopt) const {
        CorpusRepository(db).upsert({{country, term, source, popularity, std::move(genre), today()}}, today());
    }
    void appleWeek(const std::string& country, const std::string& week) const {
        AppleTopTerm row;
        row.country = country;
        row.weekStart = *DayKey::date(week);
        row.genre = AppleAdsGenre::games;
        row.term = "anything";
        row.rankInGenre = 1;
        row.sp1to100 = 50;
        AppleTopTermRepository(db).replaceWeek(country, row.weekStart, {row}, harness.clock->now());
    }
    // Makes every later read of the table fail.
    void breakTable(const std::string& table) const {
        // The name is joined into the SQL as it stands. Seed the table before this call, since
        // later writes to it fail too.
        db.write([&](sql::Connection& c) { c.execute("DROP TABLE " + table); });
    }

    // Members are destroyed in reverse order, so the database goes before the folder that holds
    // its file, and the engine before the harness it was built from.
    QTemporaryDir folder;
    StoreHarness harness;
    AppDatabase db = AppDatabase::onDisk(folder.filePath(QStringLiteral("kestravo.sqlite")).toStdString());
    EngineContainer container{db, harness.limiter, harness.client, harness.clock, harness.endpoints()};
    // Declared after the engine, so that its jobs end before the engine goes.
    BackgroundJobs jobs;
};

}
