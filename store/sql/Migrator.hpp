#pragma once

// Named migrations, applied in the order they were registered, each in its own write
// transaction that also records its identifier in the bookkeeping table "migrationLog".
// Foreign keys are off while a migration runs, and a foreign-key check over the whole database
// must pass before it commits.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/sql/Database.hpp"

namespace kestravo::sql {

class Migrator {
public:
    void registerMigration(std::string identifier, std::function<void(Connection&)> step);

    // Applies the registered migrations the database has not recorded. Each migration's
    // transaction reads the log again first, so that of several instances opening one file at
    // once, one applies a migration and the others find it recorded.
    void migrate(Database& database) const;

    // Throws a DatabaseError when the database records an identifier this migrator does not
    // know: a newer version wrote it. Only reads.
    void refuseNewerVersions(Connection& connection) const;

    // The identifiers recorded in the database, in the order they were applied.
    static std::vector<std::string> appliedIdentifiers(Database& database);

private:
    bool isKnown(const std::string& identifier) const;
    // Checks the log inside the open transaction and applies the migration unless recorded.
    void applyUnlessRecorded(Connection& connection, const std::string& identifier,
                             const std::function<void(Connection&)>& step) const;

    std::vector<std::pair<std::string, std::function<void(Connection&)>>> migrations_;
};

}
