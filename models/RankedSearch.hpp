#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "models/EnumWords.hpp"
#include "models/Json.hpp"
#include "models/StoreApp.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// The compact summary of one app in a search result.
struct Competitor {
    AppID id;
    std::string name;
    std::string developerName;
    std::int64_t developerId = 0;
    std::optional<std::string> iconURL;
    std::int64_t ratingCount = 0;
    double averageRating = 0;
    std::optional<Date> releaseDate;
    std::optional<std::int64_t> primaryGenreId;
    std::optional<std::string> subtitle;

    static Competitor fromApp(const StoreApp& app);

    Json toJson() const; // throws EncodingError for a non-finite rating
    static Competitor fromJson(const Json& json);
    static Json listToJson(const std::vector<Competitor>& competitors);
    static std::vector<Competitor> listFromJson(const Json& json);

    auto fields() const {
        return std::tie(id, name, developerName, developerId, iconURL, ratingCount, averageRating, releaseDate,
                        primaryGenreId, subtitle);
    }
    KESTRAVO_VALUE_EQUALITY(Competitor)
};

enum class SearchSource { itunes, appStoreSSR };

template <> struct EnumWords<SearchSource> {
    static constexpr std::array<std::pair<SearchSource, std::string_view>, 2> words{
        {{SearchSource::itunes, "itunes"}, {SearchSource::appStoreSSR, "appStoreSSR"}}};
};

// One read of the App Store search results for a term in a market. The constructor keeps the
// invariants: unique ids, at most 200, and leading competitors aligned with the ids.
class RankedSearch {
public:
    static constexpr std::size_t maxRankedIds = 200;
    static constexpr std::size_t maxCompetitors = 25;

    RankedSearch(std::string term, std::string countryCode, Date fetchedAt, const std::vector<AppID>& rankedIds,
                 const std::vector<Competitor>& competitors, std::int64_t resultCount, SearchSource source);

    const std::string& term() const { return term_; }
    // The whole market key, platform suffix included.
    const std::string& countryCode() const { return countryCode_; }
    Date fetchedAt() const { return fetchedAt_; }
    const std::vector<AppID>& rankedIds() const { return rankedIds_; }
    const std::vector<Competitor>& competitors() const { return competitors_; }
    std::int64_t resultCount() const { return resultCount_; }
    SearchSource source() const { return source_; }

    // 1-based position of the app, none when it is not among the kept ids.
    std::optional<std::int64_t> position(AppID app) const;

    Json toJson() const;
    // Takes the fields as written, without the constructor's invariants.
    static RankedSearch fromJson(const Json& json);
    static Json idsToJson(const std::vector<AppID>& ids);
    static std::vector<AppID> idsFromJson(const Json& json);

    auto fields() const {
        return std::tie(term_, countryCode_, fetchedAt_, rankedIds_, competitors_, resultCount_, source_);
    }
    KESTRAVO_VALUE_EQUALITY(RankedSearch)

private:
    struct Unchecked {};
    RankedSearch(Unchecked, std::string term, std::string countryCode, Date fetchedAt, std::vector<AppID> rankedIds,
                 std::vector<Competitor> competitors, std::int64_t resultCount, SearchSource source);

    std::string term_;
    std::string countryCode_;
    Date fetchedAt_;
    std::vector<AppID> rankedIds_;
    std::vector<Competitor> competitors_;
    std::int64_t resultCount_ = 0;
    SearchSource source_ = SearchSource::itunes;
};

}
