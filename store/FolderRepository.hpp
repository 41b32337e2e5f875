#pragma once

// The user's sidebar folders of apps, in their display order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/AppDatabase.hpp"

namespace kestravo {

struct AppFolder {
    std::int64_t id = 0;
    std::string name;
    std::int64_t sortOrder = 0;
    friend bool operator==(const AppFolder&, const AppFolder&) = default;
};

class FolderRepository {
public:
    explicit FolderRepository(AppDatabase db) : db(std::move(db)) {}

    // By sort order, then id.
    std::vector<AppFolder> all() const;
    // Last in the order; a blank name becomes "New Folder".
    AppFolder create(std::string_view name, Date now) const;
    // A blank name keeps the old one.
    void rename(std::int64_t id, std::string_view name) const;
    // Its apps stay, outside any folder.
    void deleteFolder(std::int64_t id) const;
    // Exchanges the folder with the one `offset` places away (clamped to the list) and numbers
    // every folder by its place.
    void move(std::int64_t id, std::int64_t offset) const;

    AppDatabase db;
};

}
