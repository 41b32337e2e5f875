#pragma once

// The research services over an in-memory database and the fake store in virtual time: the
// Apple Search Ads token and report, the data feed and the search hints, answered in the real
// services' formats.

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>

#include "engine/research/CorpusService.hpp"
#include "models/DayKey.hpp"
#include "models/Task.hpp"
#include "sources/AppleAdsKeys.hpp"
#include "sources/SearchHintsAdapter.hpp"
#include "store/AppRepository.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/CorpusRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

namespace kestravo {

inline void PrintTo(const CorpusProgress& p, std::ostream* out) {
    *out << "(" << p.done << ", " << p.total << ", " << p.termsAdded << ", " << (p.isRunning ? "running" : "ended")
         << ", \"" << p.message << "\")";
}

namespace testing {

inline constexpr const char* kTokenPath = "/auth/oauth2/token";
inline constexpr const char* kReportPath = "/v1/insights/apps/search-term-popularity/query";
inline constexpr const char* kHintsPath = "/WebObjects/MZSearchHints.woa/wa/hints";
inline constexpr const char* kManifestPath = "/feed/v1/manifest.json";

inline Date day(const char* key) { return *DayKey::date(key); }

// A row of Apple's popularity report.
inline Json reportRow(const std::string& term, std::int64_t popularity, const std::string& genre = "PHOTO_VIDEO") {
    Json row = formats::stpRow(term, popularity);
    row["genre"] = genre;
    return row;
}

// What one report query asked for.
struct ReportQuery {
    std::string country; // lower case
    std::string week; // the day key of its first day
    std::int64_t offset = 0;
    std::vector<std::string> terms; // of a query for given terms

    static ReportQuery of(const ReceivedRequest& request) {
        const Json body = Json::parse(request.body);
        ReportQuery query;
        query.week = body["timeRange"]["start"].get<std::string>();
        query.offset = body["pagination"]["offset"].get<std::int64_t>();
        for (const auto& filter : body["filters"]) {
            if (filter["field"] == "countryOrRegion")
                query.country = text::lowercase(filter["value"].get<std::string>());
            if (filter["field"] == "searchTerm") query.terms = filter["value"].get<std::vector<std::string>>();
        }
        return query;
    }
};

// The path of the data feed's file of a week and storefront.
inline std::string feedFile(const std::string& country, const std::string& week) {
    return "/feed/v1/top-terms/" + week + "/" + country + ".json";
}

// A data-feed manifest: per storefront its newest week and the weeks it offers.
inline std::string manifest(const std::map<std::string, std::vector<std::string>>& weeks) {
    Json countries = Json::object();
    for (const auto& [country, list] : weeks) {
        countries[country] = {{"week", list.empty() ? "" : list.back()}, {"rows", 2}, {"bytes", 120}, {"key", "k"}};
    }
    return Json{{"version", 1}, {"generatedAt", "2025-11-03T04:00:00Z"}, {"countries", countries}, {"weeks", weeks}}
        .dump();
}

// A data-feed row.
inline Json feedRow(const std::string& term, std::int64_t popularity, const std::string& genre = "GAMES") {
    return Json::array({term, popularity, genre, 1});
}

// Collects the values a job yields, from any thread.
class Collected {
public:
    CorpusService::Yield yield() {
        return [this](const CorpusProgress& value) {
            std::lock_guard lock(mutex_);
            values_.push_back(value);
        };
    }
    std::vector<CorpusProgress> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<CorpusProgress> values_;
};

class ResearchTest : public ::testing::Test {
protected:
    // Wednesday 2025-11-05 12:00 UTC: the last complete week began on Sunday 2025-10-26.
    ResearchTest() {
        h.clock->set(day("2025-11-05") + std::chrono::hours(12));
        h.store.answer(kTokenPath, FakeAnswer::ok(formats::tokenAnswer("token")));
    }

    static const std::string& privateKey() {
        static const std::string pem = AppleAdsKeys::generateKeyPair().privateKeyPEM;
        return pem;
    }

    std::shared_ptr<AppleAdsClienting> appleAds() const {
        return std::make_shared<AppleAdsClient>(
            h.client, AppleAdsCredentials{"client", "team", "key", privateKey(), "777"},
            std::make_shared<ClientSecretCache>(), h.endpoints().appleAdsAPI, h.endpoints().appleAdsToken, h.clock);
    }

    RemoteTopTermsClient feed() const {
        return RemoteTopTermsClient(h.store.baseUrl() + "/feed/", h.client, [] { return std::string("licence"); });
    }

    enum class Data { none, appleAds, feed };

    // The corpus service over the store's hints and the chosen source of Apple's figures; each
    // Apple Search Ads client it builds is counted.
    CorpusService corpus(Data data) {
        CorpusService::AppleClientFactory factory;
        if (data == Data::appleAds) {
            factory = [this] {
                ++clientsBuilt;
                return appleAds();
            };
        }
        return CorpusService(db, std::make_shared<SearchHintsAdapter>(h.client, h.endpoints()), factory,
                             data == Data::feed ? std::optional(feed()) : std::nullopt, h.clock);
    }

    // Answers each report query from the test's function of what it asked.
    void report(std::function<FakeAnswer(const ReportQuery&)> answer) {
        h.store.respond(kReportPath, [answer = std::move(answer)](const ReceivedRequest& request) {
            return answer(ReportQuery::of(request));
        });
    }
    std::vector<ReportQuery> reportQueries() const {
        std::vector<ReportQuery> queries;
        for (const auto& request : h.store.received(kReportPath)) queries.push_back(ReportQuery::of(request));
        return queries;
    }

    // Hint lists per prefix, in the store's property-list format; prefixes not set get none.
    void hints(std::function<FakeAnswer(const std::string& prefix)> answer) {
        h.store.respond(kHintsPath, [answer = std::move(answer)](const ReceivedRequest& request) {
            return answer(request.queryValue("term").value_or(""));
        });
    }
    std::vector<std::string> hintPrefixes() const {
        std::vector<std::string> prefixes;
        for (const auto& request : h.store.received(kHintsPath)) prefixes.push_back(*request.queryValue("term"));
        return prefixes;
    }

    // Tracks the terms in the market for one own app.
    void track(const std::vector<std::string>& terms, const std::string& market) const {
        StoreApp app;
        app.id = AppID{1};
        app.name = "Mine";
        AppRepository(db).upsert(app, true, h.clock->now());
        TrackingRepository(db).track(app.id, terms, market, h.clock->now());
    }
    std::int64_t count(const std::string& query, const sql::Arguments& arguments = {}) const {
        return db.read([&](sql::Connection& c) { return c.fetchOne<std::int64_t>(query, arguments).value_or(-1); });
    }
    std::vector<CorpusTerm> corpusTerms(const std::string& country) const {
        return CorpusRepository(db).search({.country = country, .limit = -1});
    }
    std::optional<std::string> activeWeek(const std::string& country) const {
        const auto week = AppleTopTermRepository(db).activeWeek(country);
        return week ? std::optional(DayKey::from(*week)) : std::nullopt;
    }

    StoreHarness h;
    AppDatabase db = AppDatabase::inMemory();
    int clientsBuilt = 0;
};

}
}
