/*
 * Base fixture for repository tests: derived fixtures build their repositories on db and arrange
 * rows through the helpers.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "store/AppDatabase.hpp"
#include "store/sql/TimeText.hpp"

namespace kestravo::testing {

// A fresh in-memory database with the full schema, and plain SQL to arrange rows.
class StoreTest : public ::testing::Test {
protected:
    void run(const std::string& script) const {
        db.write([&](sql::Connection& c) { c.executeScript(script); });
    }
    // Returns -1 when there is no row or the value is NULL, so a count of 0 stays distinct.
    std::int64_t count(const std::string& query, const sql::Arguments& arguments = {}) const {
        return db.read([&](sql::Connection& c) { return c.fetchOne<std::int64_t>(query, arguments).value_or(-1); });
    }
    void addApp(std::int64_t id, bool own = true) const {
        db.write([&](sql::Connection& c) {
            c.execute("INSERT INTO app (id, name, createdAt, isOwn) VALUES (?, ?, '2025-01-01 00:00:00.000', ?)",
                      {id, "App " + std::to_string(id), own});
        });
    }
    // Throws on text that cannot be parsed, so a mistyped time stops the test.
    static Date at(const char* text) { return sql::parseTime(text).value(); }

    AppDatabase db = AppDatabase::inMemory();
};

}
