/*
 * Keeps the folder table and the display order of its rows, which lives in the sortOrder column. A
 * new folder goes after the highest value, a move renumbers the whole list, and reading sorts by
 * that column with the id breaking ties. Deleting renumbers nothing, so gaps can remain until the
 * next move.
 */
#include "store/FolderRepository.hpp"

#include <algorithm>
#include <limits>

#include "models/Text.hpp"

namespace kestravo {
namespace {

using sql::Connection;

std::string_view trimmed(std::string_view name) { return text::trim(name, text::isSeparatorOrControlSpace); }

} // namespace

std::vector<AppFolder> FolderRepository::all() const {
    return db.read([](Connection& connection) {
        std::vector<AppFolder> folders;
        connection.forEachRow(
            "SELECT id, name, sortOrder FROM folder ORDER BY sortOrder, id", {}, [&](const sql::Row& row) {
                folders.push_back(
                    {row.get<std::int64_t>("id"), row.get<std::string>("name"), row.get<std::int64_t>("sortOrder")});
            });
        return folders;
    });
}

AppFolder FolderRepository::create(std::string_view name, Date now) const {
    const auto given = trimmed(name);
    const std::string folderName = given.empty() ? "New Folder" : std::string(given);
    return db.write([&](Connection& connection) {
        // MAX over an empty table is NULL, so the -1 fallback gives the first folder 0; with a
        // highest order of 4 the new one gets 5.
        const auto sortOrder = connection.fetchOne<std::int64_t>("SELECT MAX(sortOrder) FROM folder").value_or(-1) + 1;
        connection.execute("INSERT INTO folder (name, sortOrder, createdAt) VALUES (?, ?, ?)",
                           {folderName, sortOrder, now});
        return AppFolder{connection.lastInsertRowId(), folderName, sortOrder};
    });
}

void FolderRepository::rename(std::int64_t id, std::string_view name) const {
    const auto given = trimmed(name);
    if (given.empty()) return;
    db.write([&](Connection& connection) {
        connection.execute("UPDATE folder SET name = ? WHERE id = ?", {given, id});
    });
}

void FolderRepository::deleteFolder(std::int64_t id) const {
    db.write([&](Connection& connection) {
        // The apps are detached first, in the same write, so none is left pointing at a deleted
        // folder.
        connection.execute("UPDATE app SET folderId = NULL WHERE folderId = ?", {id});
        connection.execute("DELETE FROM folder WHERE id = ?", {id});
    });
}

void FolderRepository::move(std::int64_t id, std::int64_t offset) const {
    auto folders = all();
    const auto found = std::find_if(folders.begin(), folders.end(), [&](const AppFolder& f) { return f.id == id; });
    if (found == folders.end()) return;
    const auto from = static_cast<std::int64_t>(found - folders.begin());
    const auto last = static_cast<std::int64_t>(folders.size()) - 1;
    // Offsets past either end clamp there, however large.
    std::int64_t target = 0;
    // The start index is never negative, so the sum can only overflow upwards, and target becomes
    // the last index.
    if (__builtin_add_overflow(from, offset, &target))
        target = offset < 0 ? std::numeric_limits<std::int64_t>::min() : last;
    if (target < 0) {
        if (from == 0) return;
        target = 0;
    }
    target = std::min(target, last);
    if (target == from) return;
    // The two folders trade places and those between stay put: moving A by 2 in A, B, C gives C,
    // B, A.
    std::swap(folders[static_cast<std::size_t>(from)], folders[static_cast<std::size_t>(target)]);
    db.write([&](Connection& connection) {
        // Writing 0, 1, 2 and so on for the whole list also clears ties and gaps; exchanging two
        // equal sortOrder values would change nothing.
        for (std::size_t position = 0; position < folders.size(); ++position) {
            connection.execute("UPDATE folder SET sortOrder = ? WHERE id = ?",
                               {static_cast<std::int64_t>(position), folders[position].id});
        }
    });
}

}
