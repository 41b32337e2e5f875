#pragma once

// Finds the keywords an app already ranks for in a market without tracking them: from the
// stored reads, and by a scan that reads candidate terms gathered from the app's texts, the
// store's hints, the corpus, Apple's top terms of its category and its neighbours' titles.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/JobStream.hpp"
#include "engine/KeywordLookupService.hpp"
#include "engine/research/DiscoveryProgress.hpp"
#include "models/AppID.hpp"
#include "sources/AppPageReading.hpp"
#include "sources/AppSearching.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class RankingDiscoveryService {
public:
    // Longest candidate term, in characters.
    static constexpr std::size_t kLongestTerm = 40;

    // Without hints there are no autocomplete candidates, without the app lookup no
    // description phrases, without the app pages no subtitle from the store's page.
    RankingDiscoveryService(AppDatabase database, KeywordLookupService lookup,
                            std::shared_ptr<const HintsProviding> hints = nullptr,
                            std::shared_ptr<const AppLookup> appLookup = nullptr,
                            std::shared_ptr<const AppPageReading> appPages = nullptr);

    // Every keyword the app does not track in the market whose latest read there holds the
    // app: most popular first (none counts as 0), then best placed. Stored data only; a
    // failing read only shortens the list. Throws only CancellationError, when its task is
    // stopped.
    std::vector<KeywordEvaluation> found(AppID appId, const std::string& marketKey) const;

    // Normalised terms worth a live read, in the order gathered: none tracked by the app in
    // the market, none with a stored read there, at most `limit`. Throws only
    // CancellationError, when its task is stopped.
    std::vector<std::string> candidates(AppID appId, const std::string& marketKey, std::int64_t limit) const;

    // Evaluates up to `budget` candidates one by one, following the neighbours of each hit
    // first, and reports after each. Ending the stream stops the scan before the next term.
    JobStream<DiscoveryProgress> discover(AppID appId, std::string marketKey, std::int64_t budget) const;

private:
    class Gathered;
    void gatherOwnTexts(AppID appId, const std::string& countryCode, Gathered& gathered) const;
    void gatherNeighbours(AppID appId, const std::string& marketKey, Gathered& gathered) const;
    void runScan(AppID appId, const std::string& marketKey, std::int64_t budget,
                 const JobStream<DiscoveryProgress>::Yield& report) const;

    AppDatabase database_;
    KeywordLookupService lookup_;
    std::shared_ptr<const HintsProviding> hints_;
    std::shared_ptr<const AppLookup> appLookup_;
    std::shared_ptr<const AppPageReading> appPages_;
};

}
