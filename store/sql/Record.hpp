#pragma once

// Writing and reading table records. A record type R names its table and columns as
// compile-time constants, so no statement built here ever holds outside text:
//   static constexpr std::string_view kTable;
//   static constexpr std::array<std::string_view, N> kColumns;     // in table order
//   static constexpr std::array<std::string_view, K> kPrimaryKey;
//   Arguments values() const;                                      // one per column, in order
//   static R fromRow(const Row& row);                              // columns read by name

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/sql/Connection.hpp"

namespace kestravo::sql {

// What an insert does with a row that collides with a stored one on its primary key or a
// uniqueness rule: fail the statement, drop the new row, or delete the stored rows first.
enum class ConflictPolicy { abort, ignore, replace };

namespace detail {

template <typename Names> std::string joined(const Names& names, std::string_view separator,
                                             std::string_view prefix = {}, std::string_view suffix = {}) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) text += separator;
        text += prefix;
        text += name;
        text += suffix;
    }
    return text;
}

template <typename R> std::string insertSql(std::string_view verb) {
    std::string placeholders;
    for (std::size_t i = 0; i < R::kColumns.size(); ++i) placeholders += i ? ", ?" : "?";
    return std::string(verb) + " INTO " + std::string(R::kTable) + " (" + joined(R::kColumns, ", ") + ") VALUES (" +
           placeholders + ")";
}

template <typename R> std::string upsertSql() {
    std::vector<std::string_view> updated;
    for (const auto& column : R::kColumns) {
        bool isKey = false;
        for (const auto& key : R::kPrimaryKey) isKey = isKey || key == column;
        if (!isKey) updated.push_back(column);
    }
    std::string sql = insertSql<R>("INSERT") + " ON CONFLICT(" + joined(R::kPrimaryKey, ", ") + ") DO ";
    if (updated.empty()) return sql + "NOTHING";
    std::string assignments;
    for (const auto& column : updated) {
        if (!assignments.empty()) assignments += ", ";
        assignments += std::string(column) + " = excluded." + std::string(column);
    }
    return sql + "UPDATE SET " + assignments;
}

} // namespace detail

template <typename R>
void insert(Connection& connection, const R& record, ConflictPolicy policy = ConflictPolicy::abort) {
    static const std::string abortSql = detail::insertSql<R>("INSERT");
    static const std::string ignoreSql = detail::insertSql<R>("INSERT OR IGNORE");
    static const std::string replaceSql = detail::insertSql<R>("INSERT OR REPLACE");
    const std::string& sql = policy == ConflictPolicy::abort    ? abortSql
                             : policy == ConflictPolicy::ignore ? ignoreSql
                                                                : replaceSql;
    connection.execute(sql, record.values());
}

// Inserts the record; when it collides with a stored row on the primary key, that row keeps its
// key and takes every other column's new value in place (nothing is deleted, nothing cascades).
template <typename R> void upsert(Connection& connection, const R& record) {
    static const std::string sql = detail::upsertSql<R>();
    connection.execute(sql, record.values());
}

template <typename R>
std::vector<R> fetchRecords(Connection& connection, std::string_view sql, const Arguments& arguments = {}) {
    std::vector<R> records;
    connection.forEachRow(sql, arguments, [&](const Row& row) { records.push_back(R::fromRow(row)); });
    return records;
}

template <typename R>
std::optional<R> fetchRecord(Connection& connection, std::string_view sql, const Arguments& arguments = {}) {
    auto use = connection.statement(sql);
    use.bind(arguments);
    if (!use.step()) return std::nullopt;
    return R::fromRow(use.row());
}

// The row whose primary key equals `key` (values in key order), or none.
template <typename R> std::optional<R> fetchRecordByKey(Connection& connection, const Arguments& key) {
    static const std::string sql =
        "SELECT * FROM " + std::string(R::kTable) + " WHERE " + detail::joined(R::kPrimaryKey, " AND ", "", " = ?");
    return fetchRecord<R>(connection, sql, key);
}

// Deletes the row whose primary key equals `key`; true when a row was deleted.
template <typename R> bool deleteRecordByKey(Connection& connection, const Arguments& key) {
    static const std::string sql =
        "DELETE FROM " + std::string(R::kTable) + " WHERE " + detail::joined(R::kPrimaryKey, " AND ", "", " = ?");
    return connection.execute(sql, key) > 0;
}

}
