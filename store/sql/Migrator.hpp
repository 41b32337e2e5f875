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

    // Applies the registered migrations the database has not recorded. A database that records
    // an identifier this migrator does not know was written by a newer version: it is refused
    // with a DatabaseError before anything is written.
    void migrate(Database& database) const;

    // The identifiers recorded in the database, in the order they were applied.
    static std::vector<std::string> appliedIdentifiers(Database& database);

private:
    std::vector<std::pair<std::string, std::function<void(Connection&)>>> migrations_;
};

}
