/*
 * Fills a container with a made-up library computed from indexes, so the same count and time give
 * the same terms, positions and scores. seed stores the apps, tracks the generated terms and uses
 * the returned ids to write each keyword's positions and score.
 */
#include "app/shell/SampleData.hpp"

#include <array>
#include <string>
#include <vector>

#include "models/DayKey.hpp"

namespace kestravo::SampleData {

namespace {

constexpr int kDays = 7;
constexpr std::array<const char*, 12> kWords{"photo",    "editor",  "collage", "filter", "camera",  "retouch",
                                             "portrait", "sticker", "frame",   "beauty", "vintage", "blur"};

StoreApp app(AppID id, const char* name, const char* developer) {
    StoreApp app;
    app.id = id;
    app.name = name;
    app.developerName = developer;
    app.platform = StorePlatform::iphone;
    app.ratingCount = 12'840;
    app.averageRating = 4.6;
    return app;
}

// "photo editor", "collage filter 3", …: distinct terms in a stable order.
std::string term(std::int64_t index) {
    // The second word shifts by one with each round of 12: index 12 gives "photo editor", index 27
    // "filter retouch". From 144 on the pairs repeat and a number keeps them apart: index 144 is
    // "photo photo 1".
    const auto count = static_cast<std::int64_t>(kWords.size());
    std::string text =
        std::string(kWords[std::size_t(index % count)]) + " " + kWords[std::size_t((index / count + index) % count)];
    if (index >= count * count) text += " " + std::to_string(index / (count * count));
    return text;
}

}

KeywordScore score(std::int64_t keywordId, std::size_t index, const std::string& day) {
    KeywordScore made;
    made.keywordId = keywordId;
    made.country = "us";
    made.day = day;
    // The remainders hold popularity to 5 to 94 and difficulty to 10 to 94; index 3 gives 26 and
    // 84.
    made.popularity = std::int64_t(5 + (index * 37) % 90);
    made.difficulty = std::int64_t(10 + (index * 53) % 85);
    return made;
}

void seed(const EngineContainer& container, std::int64_t keywordCount, Date now) {
    container.apps().upsert(app(kOwnApp, "Lumen Photo Editor", "Northwind Labs"), true, now);
    container.apps().upsert(app(AppID{1002}, "PixelCraft", "Bright Apps"), false, now);
    container.apps().upsert(app(AppID{1003}, "Snapfix", "Snapfix Inc."), false, now);

    std::vector<std::string> terms;
    for (std::int64_t index = 0; index < keywordCount; ++index) terms.push_back(term(index));
    const auto ids = container.tracking().track(kOwnApp, terms, "us", now);

    const std::string today = DayKey::from(now);
    std::vector<RankPoint> points;
    points.reserve(ids.size() * kDays);
    for (std::size_t index = 0; index < ids.size(); ++index) {
        for (int back = kDays - 1; back >= 0; --back) {
            // Every seventh keyword is out of the top 200; the others drift a little day by day.
            const bool ranked = index % 7 != 3;
            // Keeps positions within 1 to 180. Index 1 climbs from 32 six days back to 14 today;
            // where the sum wraps at 180 the position jumps, as for index 13 from 2 to 179.
            const auto position = std::int64_t(1 + (index * 13 + std::size_t(back) * 3) % 180);
            // An unranked keyword still gets a point for the day, without a position.
            points.push_back({kOwnApp, ids[index], "us", *DayKey::adding(-back, today),
                              ranked ? std::optional(position) : std::nullopt});
        }
        container.scores().upsert(score(ids[index], index, today));
    }
    container.ranks().upsert(points);
}

} // namespace kestravo::SampleData
