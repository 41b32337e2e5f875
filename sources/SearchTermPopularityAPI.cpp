/*
 * Builds JSON queries for a weekly report, sends them through a shared client and turns the
 * answers into top-term records. The query and readPage helpers serve both ways of asking:
 * fetchPage walks a whole report by offset until a short page, and fetchTerms asks for given terms
 * in batches. Rows are dated and labelled with the week and country asked for, not with values
 * from the answer. An answer of the wrong shape, or with too many incomplete rows, fails the whole
 * call, so rows gathered from earlier pages are not returned.
 */
#include "sources/SearchTermPopularityAPI.hpp"

#include <algorithm>
#include <cstdlib>

#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"
#include "sources/JsonInput.hpp"
#include "sources/SourceError.hpp"

namespace kestravo {
namespace {

struct Page {
    std::vector<AppleTopTerm> rows;
    std::size_t rowCount = 0; // as answered, bad rows included
};

Json filter(const char* field, const char* op, Json value) {
    return Json{{"field", field}, {"operator", op}, {"value", std::move(value)}};
}

Json query(const std::string& country, Date week, const std::optional<AppleAdsGenre>& genre, std::int64_t offset,
           std::int64_t pageSize) {
    // Json::array keeps this an array even with a single filter; the push_back below and the one
    // in fetchTerms depend on that.
    Json filters = Json::array({filter("countryOrRegion", "EQUALS", text::uppercase(country))});
    if (genre) filters.push_back(filter("genre", "EQUALS", genre->rawValue));
    const std::string start = DayKey::from(week);
    // The time range includes both ends: a week starting on 2025-10-05 ends six days later, on
    // 2025-10-11.
    return Json{
        {"fields",
         {"searchTerm", "rankInGenre", "searchPopularity1to100", "searchPopularityInGenre", "searchPopularity1to5",
          "genre"}},
        {"filters", std::move(filters)},
        {"timeRange",
         {{"start", start}, {"end", DayKey::adding(6, start).value_or(start)}, {"granularity", "WEEKLY_SUN_SAT"}}},
        {"pagination", {{"offset", offset}, {"pageSize", pageSize}}}};
}

Page readPage(std::string_view data, const std::string& country, Date week) {
    Page page;
    std::size_t bad = 0;
    try {
        const Json answer = parseOutsideJson(data);
        const Json* result = json::optional(answer, "result");
        const Json* rows = result ? json::optional(*result, "rows") : nullptr;
        if (!rows) throw DecodingError("no rows");
        if (!rows->is_array()) throw DecodingError("rows");
        // Counted before any row is judged, since fetchPage uses it to recognise the last page.
        page.rowCount = rows->size();
        for (const auto& row : *rows) {
            const auto term = json::readOptional<std::string>(row, "searchTerm", json::toString);
            const auto rank = json::readOptional<std::int64_t>(row, "rankInGenre", json::toInt64);
            const auto popularity = json::readOptional<std::int64_t>(row, "searchPopularity1to100", json::toInt64);
            const auto inGenre = json::readOptional<std::int64_t>(row, "searchPopularityInGenre", json::toInt64);
            const auto coarse = json::readOptional<std::int64_t>(row, "searchPopularity1to5", json::toInt64);
            const auto genre = json::readOptional<std::string>(row, "genre", json::toString);
            // The value is dropped: reading it only gives a malformed one the chance to fail like
            // the other fields. The rows take the week argument.
            json::readOptional<std::string>(row, "week", json::toString);
            // Only the term and the 1-to-100 popularity are required. A missing genre becomes an
            // empty string and a missing rank 0, while the other two figures may stay empty.
            if (!term || term->empty() || !popularity) {
                ++bad;
                continue;
            }
            page.rows.push_back(AppleTopTerm{text::lowercase(country), week, AppleAdsGenre{genre.value_or("")},
                                             KeywordNormalizer::normalize(*term), rank.value_or(0), *popularity,
                                             inGenre, coarse});
        }
    } catch (const DecodingError&) {
        throw SourceError::contractChanged(SearchTermPopularityAPI::source, "missing 'result.rows' key");
    }
    // Tolerates bad rows up to half of the page, rounded down: of 5 rows, 2 may be bad and 3 fail;
    // a single bad row on its own fails. An empty page passes, as 0 is not more than 0.
    if (bad > page.rowCount / 2) {
        throw SourceError::contractChanged(SearchTermPopularityAPI::source,
                                           std::to_string(bad) + "/" + std::to_string(page.rowCount) +
                                               " rows missing searchTerm or searchPopularity1to100");
    }
    return page;
}

} // namespace

SearchTermPopularityAPI::SearchTermPopularityAPI(std::shared_ptr<AppleAdsClienting> client, std::int64_t pageSize)
    : client_(std::move(client)), pageSize_(pageSize) {}

std::vector<AppleTopTerm> SearchTermPopularityAPI::fetchPage(const std::string& country, Date week,
                                                             const std::optional<AppleAdsGenre>& genre) const {
    std::vector<AppleTopTerm> rows;
    // The offset counts rows, not pages: with the default size of 5000 the requests start at 0,
    // 5000, 10000 and so on. A report of exactly 10000 rows takes a third request, whose empty
    // page ends the loop.
    for (std::int64_t page = 0; page < maxPages; ++page) {
        const auto answer = client_->send("POST", path, requestBody(country, week, genre, page * pageSize_, pageSize_));
        auto read = readPage(answer, country, week);
        std::move(read.rows.begin(), read.rows.end(), std::back_inserter(rows));
        // A page is short by what the service sent, not by what survived the row checks.
        if (static_cast<std::int64_t>(read.rowCount) < pageSize_) return rows;
    }
    throw SourceError::contractChanged(source, "report longer than " + std::to_string(maxPages) + " pages");
}

std::vector<AppleTopTerm> SearchTermPopularityAPI::fetchTerms(const std::string& country, Date week,
                                                              const std::vector<std::string>& terms) const {
    std::vector<std::string> normalized;
    for (const auto& term : terms) {
        auto n = KeywordNormalizer::normalize(term);
        if (!n.empty()) normalized.push_back(std::move(n));
    }
    // std::unique removes only neighbouring duplicates, so equal terms must be brought together
    // first. Sorting also makes the batches independent of the order in which the caller listed
    // the terms.
    std::sort(normalized.begin(), normalized.end(),
              [](const std::string& a, const std::string& b) { return text::compareScalars(a, b) < 0; });
    normalized.erase(std::unique(normalized.begin(), normalized.end()), normalized.end());

    std::vector<AppleTopTerm> rows;
    // 250 distinct terms go out as batches of 100, 100 and 50. If no term is left after
    // normalising, nothing is sent and the result is empty.
    for (std::size_t start = 0; start < normalized.size(); start += termsPerQuery) {
        const auto end =
            normalized.begin() + static_cast<std::ptrdiff_t>(std::min(start + termsPerQuery, normalized.size()));
        // No genre is given, so only the country and term filters narrow the answer. Each batch is
        // one request for a single page from offset 0.
        Json body = query(country, week, std::nullopt, 0, termQueryPageSize);
        body["filters"].push_back(
            filter("searchTerm", "IN",
                   Json(std::vector<std::string>(normalized.begin() + static_cast<std::ptrdiff_t>(start), end))));
        auto read = readPage(client_->send("POST", path, json::dump(body)), country, week);
        std::move(read.rows.begin(), read.rows.end(), std::back_inserter(rows));
    }
    return rows;
}

std::string SearchTermPopularityAPI::requestBody(const std::string& country, Date week,
                                                 const std::optional<AppleAdsGenre>& genre, std::int64_t offset,
                                                 std::int64_t pageSize) {
    return json::dump(query(country, week, genre, offset, pageSize));
}

std::vector<AppleTopTerm> SearchTermPopularityAPI::parseRows(std::string_view data, const std::string& country,
                                                             Date week) {
    return readPage(data, country, week).rows;
}

// Goes back to the Sunday on or before the date, then by whole weeks; a negative count moves
// forward. Wednesday 2025-10-08 with 1 week back gives 2025-09-28.
Date SearchTermPopularityAPI::weekStart(Date date, std::int64_t weeksBack) {
    using namespace std::chrono;
    // floor rounds towards the past, so a time before 1970 also lands on its own day rather than
    // the next.
    const sys_days day = floor<days>(date);
    // c_encoding counts from Sunday as 0, so it is the number of days since Sunday: 3 for a
    // Wednesday, and 0 leaves a Sunday where it is.
    const sys_days sunday = day - days(weekday(day).c_encoding());
    // Beyond some 190,000 years the calendar cannot move the date.
    if (std::llabs(weeksBack) > 10'000'000) return Date(sunday);
    return Date(sunday - days(7 * weeksBack));
}

}
