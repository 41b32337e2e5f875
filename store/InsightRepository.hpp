#pragma once

// Daily per-app keyword insights, one per app, keyword, market and day.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "models/AppKeywordInsight.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class InsightRepository {
public:
    explicit InsightRepository(AppDatabase db) : db(std::move(db)) {}

    // Replaces the insight of the same app, keyword, market and day.
    void upsert(const AppKeywordInsight& insight) const;
    // The same for many insights in one transaction.
    void upsertAll(const std::vector<AppKeywordInsight>& insights) const;
    std::optional<AppKeywordInsight> latest(AppID appId, std::int64_t keywordId, std::string_view country) const;
    // The latest insight of each keyword of the app in the market, highest opportunity first.
    std::vector<AppKeywordInsight> latestRows(AppID appId, std::string_view country) const;

    AppDatabase db;
};

}
