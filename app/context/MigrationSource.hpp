#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "models/StoreApp.hpp"

namespace kestravo {

// A temporary app whose tracked keywords are to move to a real app: its keyword identifiers per
// market key, each list in the order of the keyword table (by term). Its identity is the app's.
struct MigrationSource {
    StoreApp app;
    std::map<std::string, std::vector<std::int64_t>> keywords;

    AppID id() const { return app.id; }
    friend bool operator==(const MigrationSource&, const MigrationSource&) = default;
};

}
