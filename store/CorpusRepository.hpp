#pragma once

// The per-country keyword corpus, the autocomplete crawl frontier and Apple's weekly term
// history.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/CorpusTerm.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class CorpusRepository {
public:
    struct Query {
        std::string country;
        std::string contains;
        std::optional<std::int64_t> minPopularity;
        std::optional<std::int64_t> maxPopularity;
        std::optional<CorpusTerm::Source> source;
        std::optional<std::string> genre;
        std::int64_t limit = 500;
        friend bool operator==(const Query&, const Query&) = default;
    };

    struct HistoryEntry {
        std::string term;
        std::string weekStart;
        std::int64_t popularity = 0;
    };

    explicit CorpusRepository(AppDatabase db) : db(std::move(db)) {}

    // New terms are first and last seen on `day`; known ones are last seen then, become apple
    // terms on an apple sighting, and take a new popularity or genre only when one is given.
    void upsert(const std::vector<CorpusTerm>& terms, std::string_view day) const;
    std::vector<CorpusTerm> search(const Query& query) const;
    std::map<std::string, std::int64_t> counts() const;
    // (apple, autocomplete)
    std::pair<std::int64_t, std::int64_t> count(std::string_view country) const;
    // Queues the prefixes; queued ones keep their depth and done flag.
    void enqueue(const std::vector<std::string>& prefixes, std::string_view country, std::int64_t depth) const;
    // Undone prefixes, shallowest first: (prefix, depth).
    std::vector<std::pair<std::string, std::int64_t>> pending(std::string_view country, std::int64_t limit) const;
    void markDone(std::string_view prefix, std::string_view country) const;
    // (done, total)
    std::pair<std::int64_t, std::int64_t> crawlProgress(std::string_view country) const;
    void saveHistory(const std::vector<HistoryEntry>& entries, std::string_view country) const;
    // The normalised term's weeks, oldest first: (weekStart, popularity).
    std::vector<std::pair<std::string, std::int64_t>> history(std::string_view term, std::string_view country) const;
    std::set<std::string> historyWeeks(std::string_view country) const;
    // Saves the points of one week and notes that the figures of `askedTerms` for that week were
    // asked for, found or not, all or nothing.
    void saveHistoryWeek(const std::vector<HistoryEntry>& entries, const std::vector<std::string>& askedTerms,
                         std::string_view weekStart, std::string_view country) const;
    // For each of the normalised terms, the weeks it has a point in or was asked for.
    std::map<std::string, std::set<std::string>> knownHistoryWeeks(const std::vector<std::string>& terms,
                                                                   std::string_view country) const;

    AppDatabase db;
};

}
