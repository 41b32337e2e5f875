/*
 * Brings a database up to the registered list of migrations and logs the names of those applied.
 * migrate reads that log, refuses a name it does not know and returns early when nothing is
 * missing. Otherwise it switches foreign keys off and hands the missing steps one by one to
 * applyUnlessRecorded, which reads the log again in a transaction of its own. Registration has to
 * be finished first, since a logged name that is not registered counts as newer.
 */
#include "store/sql/Migrator.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace kestravo::sql {
namespace {

constexpr const char* kCreateLog = "CREATE TABLE IF NOT EXISTS migrationLog (identifier TEXT NOT NULL PRIMARY KEY)";

// Looks the table up first, so that a new database gives an empty list instead of an SQL error.
// Rowids grow with each insert here, so they give the order of application.
std::vector<std::string> recorded(Connection& connection) {
    const auto exists = connection.fetchOne<bool>(
        "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'migrationLog')");
    if (!exists.value_or(false)) return {};
    return connection.fetchColumn<std::string>("SELECT identifier FROM migrationLog ORDER BY rowid");
}

bool contains(const std::vector<std::string>& identifiers, const std::string& identifier) {
    return std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end();
}

void checkForeignKeys(Connection& connection, const std::string& identifier) {
    std::string violation;
    connection.forEachRow("PRAGMA foreign_key_check", {}, [&](const Row& row) {
        if (violation.empty()) violation = row.at<std::string>(0);
    });
    if (!violation.empty()) {
        throw DatabaseError(SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint violation in table " + violation +
                                                              " after migration " + identifier);
    }
}

} // namespace

// An identifier registered twice runs its first step only: the second finds the name recorded.
void Migrator::registerMigration(std::string identifier, std::function<void(Connection&)> step) {
    migrations_.emplace_back(std::move(identifier), std::move(step));
}

std::vector<std::string> Migrator::appliedIdentifiers(Database& database) {
    return database.read([](Connection& connection) { return recorded(connection); });
}

bool Migrator::isKnown(const std::string& identifier) const {
    return std::any_of(migrations_.begin(), migrations_.end(),
                       [&](const auto& migration) { return migration.first == identifier; });
}

void Migrator::refuseNewerVersions(Connection& connection) const {
    for (const auto& identifier : recorded(connection)) {
        if (!isKnown(identifier)) {
            throw NewerVersionError(
                SQLITE_ERROR, "the database was written by a newer version: unknown migration \"" + identifier + "\"");
        }
    }
}

void Migrator::applyUnlessRecorded(Connection& connection, const std::string& identifier,
                                   const std::function<void(Connection&)>& step) const {
    connection.begin(true);
    try {
        // Another instance may have changed the log since migrate read it, so both checks are
        // repeated here.
        refuseNewerVersions(connection);
        if (!contains(recorded(connection), identifier)) {
            // Created within the transaction, so a first migration that fails leaves no log table
            // behind.
            connection.executeScript(kCreateLog);
            step(connection);
            // Shares the step's transaction: neither the step nor its record can be committed
            // without the other.
            connection.execute("INSERT INTO migrationLog (identifier) VALUES (?)", {identifier});
            checkForeignKeys(connection, identifier);
        }
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

void Migrator::migrate(Database& database) const {
    database.writeWithoutTransaction([&](Connection& connection) {
        // Has to precede the completeness test: with a and b registered and a, b and c logged,
        // nothing is missing, yet the database is too new.
        refuseNewerVersions(connection);
        const auto applied = recorded(connection);
        const bool complete = std::all_of(migrations_.begin(), migrations_.end(),
                                          [&](const auto& migration) { return contains(applied, migration.first); });
        if (complete) return;
        // The pragma does nothing inside a transaction, so it is switched around the migrations.
        const bool foreignKeys = connection.fetchOne<bool>("PRAGMA foreign_keys").value_or(false);
        // Turns enforcement back on only if it was on before, so a connection that had it off
        // keeps it off.
        const auto restore = [&] {
            if (foreignKeys) connection.executeScript("PRAGMA foreign_keys = ON");
        };
        connection.executeScript("PRAGMA foreign_keys = OFF");
        try {
            for (const auto& [identifier, step] : migrations_) {
                if (!contains(applied, identifier)) applyUnlessRecorded(connection, identifier, step);
            }
        } catch (...) {
            try {
                restore();
            } catch (...) {
                // The migration's own error is the one to report.
            }
            throw;
        }
        // Outside the try block, so a failure to switch enforcement back on reaches the caller
        // after a successful run.
        restore();
    });
}

}
