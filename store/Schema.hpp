#pragma once

#include <string_view>

#include "store/sql/Migrator.hpp"

namespace kestravo {

// Registers the migrations "v1" to "v14" in order, or only those up to `last` (to make files of
// earlier versions). Existing migrations never change; a schema change is a further migration.
void registerMigrations(sql::Migrator& migrator, std::string_view last = "v14");

}
