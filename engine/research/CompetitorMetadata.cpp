// The metadata check of the competitor service: current titles and subtitles against each
// app's latest snapshot in the market.

#include <unordered_map>

#include "engine/BestEffort.hpp"
#include "engine/research/CompetitorService.hpp"
#include "models/DayKey.hpp"
#include "models/Text.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;
using besteffort::succeeded;

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || text::canonicallyEqual(*a, *b);
}

MetadataChange change(AppID appId, const std::string& marketKey, const std::string& day, MetadataChange::Field field,
                      std::optional<std::string> oldValue, std::optional<std::string> newValue) {
    return {appId, marketKey, day, field, std::move(oldValue), std::move(newValue)};
}

} // namespace

std::vector<MetadataChange> CompetitorService::refreshMetadata(const std::string& marketKey,
                                                               std::int64_t subtitleLookupLimit) const {
    const auto stored = apps_.allApps();
    if (stored.empty()) return {};
    const std::string today = DayKey::from(now_->now());

    std::vector<AppID> ids;
    for (const auto& app : stored) ids.push_back(app.id);
    const auto current =
        orNone([&] { return lookup_->lookup(ids, marketKey); }).value_or(std::unordered_map<AppID, StoreApp>{});

    std::vector<MetadataChange> changes;
    std::int64_t pagesRead = 0;
    for (const auto& app : stored) {
        const auto lookedUp = current.find(app.id);
        const bool titleSeen = lookedUp != current.end();
        StoreApp record = titleSeen ? lookedUp->second : app;
        bool subtitleSeen = false;
        if (pagesRead < subtitleLookupLimit) {
            if (const auto page = orNone([&] { return pages_->appPage(app.id, marketKey); })) {
                record.subtitle = page->subtitle;
                subtitleSeen = true;
                ++pagesRead;
            }
        }

        const auto history = orNone([&] { return apps_.metaHistory(app.id, marketKey); });
        bool subtitleRead = subtitleSeen;
        if (history && !history->empty()) {
            const AppMetaSnapshot& latest = history->back();
            // The stored name can be older than the latest snapshot: only the store's answer
            // says the title changed.
            if (titleSeen && (!latest.title || !text::canonicallyEqual(*latest.title, record.name))) {
                changes.push_back(
                    change(app.id, marketKey, today, MetadataChange::Field::title, latest.title, record.name));
            }
            // A snapshot taken without its page read could not know the subtitle: one read
            // against it is learnt, not reported added.
            if (subtitleSeen && latest.subtitleRead && !sameText(latest.subtitle, record.subtitle)) {
                changes.push_back(change(app.id, marketKey, today, MetadataChange::Field::subtitle, latest.subtitle,
                                         record.subtitle));
            }
            // What this run did not see keeps its last known value.
            if (!titleSeen && latest.title) record.name = *latest.title;
            if (!subtitleSeen) {
                record.subtitle = latest.subtitle;
                subtitleRead = latest.subtitleRead;
            }
        } else if (!history && !(titleSeen && subtitleSeen)) {
            // Without the latest snapshot an unseen title or subtitle could only be guessed.
            continue;
        }
        succeeded([&] { apps_.saveMetaSnap(record, marketKey, today, subtitleRead); });
    }
    return changes;
}
}
