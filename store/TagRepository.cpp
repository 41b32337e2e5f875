/*
 * Attaches tag names to tracked keywords and detaches them. Both directions find the tag's id by
 * name, change the keywordTag rows and note the keywords within one write; remove also deletes a
 * tag that has no rows left. add has two forms: the member opens the write itself, and the static
 * one works inside a write of its caller.
 */
#include "store/TagRepository.hpp"

#include <algorithm>

#include "models/KeywordCSV.hpp"
#include "models/Text.hpp"

namespace kestravo {
namespace {

using sql::Connection;

// Control characters would let a name contain the separator the keyword rows split names at. A
// name a keyword file cannot carry is refused whole, as an empty one is.
std::string cleanName(std::string_view tag) {
    if (!KeywordCSV::canNameTag(tag)) return {};
    std::string name(tag);
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character are 0x80
    // and above, would compare as negative and be erased as control characters.
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return std::string(text::trimWhiteSpace(name));
}

} // namespace

std::vector<std::string> TagRepository::allTags() const {
    return db.read([](Connection& connection) {
        return connection.fetchColumn<std::string>("SELECT name FROM tag ORDER BY name COLLATE NOCASE");
    });
}

void TagRepository::add(std::string_view tag, const std::vector<std::int64_t>& keywordIds, AppID appId,
                        std::string_view country, Date now) const {
    // Checked here too, so that a refused name does not open a write transaction.
    if (cleanName(tag).empty()) return;
    db.write([&](Connection& connection) { add(connection, tag, keywordIds, appId, country, now); });
}

void TagRepository::add(Connection& connection, std::string_view tag, const std::vector<std::int64_t>& keywordIds,
                        AppID appId, std::string_view country, Date now) {
    const auto name = cleanName(tag);
    if (name.empty()) return;
    connection.execute("INSERT OR IGNORE INTO tag (name, createdAt) VALUES (?, ?)", {name, now});
    // Looked up and not taken from the insert, because an ignored insert of an existing name adds
    // no row to take an id from.
    const auto tagId = connection.fetchOne<std::int64_t>("SELECT id FROM tag WHERE name = ?", {name});
    if (!tagId) return;
    for (const auto keywordId : keywordIds) {
        connection.execute("INSERT OR IGNORE INTO keywordTag (appId, keywordId, country, tagId) VALUES (?, ?, ?, ?)",
                           {appId.rawValue, keywordId, country, *tagId});
    }
    connection.noteChangedKeys(keywordIds);
}

void TagRepository::remove(std::string_view tag, const std::vector<std::int64_t>& keywordIds, AppID appId,
                           std::string_view country) const {
    db.write([&](Connection& connection) {
        const auto tagId = connection.fetchOne<std::int64_t>("SELECT id FROM tag WHERE name = ?", {tag});
        // An unknown tag ends the write with no change noted.
        if (!tagId) return;
        for (const auto keywordId : keywordIds) {
            connection.execute("DELETE FROM keywordTag WHERE appId = ? AND keywordId = ? AND country = ? AND tagId = ?",
                               {appId.rawValue, keywordId, country, *tagId});
        }
        // A tag is dropped only when no keyword has it, so no other keyword's row changes.
        connection.execute("DELETE FROM tag WHERE id = ? AND NOT EXISTS (SELECT 1 FROM keywordTag WHERE tagId = ?)",
                           {*tagId, *tagId});
        connection.noteChangedKeys(keywordIds);
    });
}

}
