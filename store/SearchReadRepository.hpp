#pragma once

// The stored search reads: one result page per keyword, market and UTC day.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/RankedSearch.hpp"
#include "store/AppDatabase.hpp"
#include "store/KeywordCountryPair.hpp"

namespace kestravo {

// Where a stored read sits: keyword, market, day.
struct SearchReadKey {
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
};

// A stored read found by its key; none when it does not decode.
struct KeyedRead {
    SearchReadKey key;
    std::optional<RankedSearch> read;
};

class SearchReadRepository {
public:
    explicit SearchReadRepository(AppDatabase db) : db(std::move(db)) {}

    // Stores the read under the UTC day of its fetch, replacing a read of the same keyword,
    // market and day (the new row gets a new id). Throws EncodingError before writing when the
    // read's JSON cannot be made.
    void upsert(const RankedSearch& read, std::int64_t keywordId) const;
    std::optional<RankedSearch> latest(std::int64_t keywordId, std::string_view country) const;
    std::optional<RankedSearch> read(std::int64_t keywordId, std::string_view country, std::string_view day) const;
    // Oldest day first; one row that does not decode fails the whole call.
    std::vector<RankedSearch> all(std::int64_t keywordId, std::string_view country) const;
    bool hasRead(std::int64_t keywordId, std::string_view country, std::string_view day) const;
    // The days of the stored reads of a keyword in a market, oldest first, without decoding them.
    std::vector<std::string> days(std::int64_t keywordId, std::string_view country) const;
    std::vector<KeywordCountryPair> allKeywordCountryPairs() const;
    // In one transaction: the next `limit` reads after `after` in key order whose day has no
    // score of `formulaVersion`. Reads of a keyword without a term are left out.
    std::vector<KeyedRead> unscoredReads(std::string_view formulaVersion, const SearchReadKey& after,
                                         std::size_t limit) const;
    // The keywords, ascending, whose latest read in the market lists the app among its stored
    // ids, checked without decoding the reads; a read whose ids are not readable JSON is listed
    // too, for its caller to decode and judge.
    std::vector<std::int64_t> keywordsWhoseLatestReadLists(AppID app, std::string_view country) const;

    AppDatabase db;
};

}
