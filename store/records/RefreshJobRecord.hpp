/*
 * Maps a refreshJob row to a struct and back. fromRow reads columns by name, while values() lists
 * the fields in kColumns order.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/sql/Row.hpp"

namespace kestravo {

// A row of `refreshJob`.
struct RefreshJobRecord {
    // Optional so that a job not yet stored can exist without an id.
    std::optional<std::int64_t> id;
    std::string kind;
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    // Plain text like `kind`, so an unknown word passes through unchecked.
    std::string status;
    std::int64_t attempts = 0;
    std::optional<std::string> lastError;
    Date updatedAt;
    std::optional<Date> nextAttemptAt;

    static constexpr std::string_view kTable = "refreshJob";
    static constexpr std::array<std::string_view, 10> kColumns{
        "id", "kind", "keywordId", "country", "day", "status", "attempts", "lastError", "updatedAt", "nextAttemptAt"};
    // Nothing in this key stops two jobs for the same keyword, country and day.
    static constexpr std::array<std::string_view, 1> kPrimaryKey{"id"};

    sql::Arguments values() const {
        return {id, kind, keywordId, country, day, status, attempts, lastError, updatedAt, nextAttemptAt};
    }

    // Fills the struct by position; country, day and status are all strings, so a swapped pair
    // would still compile.
    static RefreshJobRecord fromRow(const sql::Row& row) {
        return {row.get<std::optional<std::int64_t>>("id"),
                row.get<std::string>("kind"),
                row.get<std::int64_t>("keywordId"),
                row.get<std::string>("country"),
                row.get<std::string>("day"),
                row.get<std::string>("status"),
                row.get<std::int64_t>("attempts"),
                row.get<std::optional<std::string>>("lastError"),
                row.get<Date>("updatedAt"),
                row.get<std::optional<Date>>("nextAttemptAt")};
    }
};

}
