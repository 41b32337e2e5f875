/*
 * Converts app, snapshot and top-term values into table records and back. A `from` method prepares
 * a record for writing, `fromRow` reads one by column name, and the `to...` methods rebuild the
 * model value, where unreadable text is dropped or refused. The records are filled by position, so
 * the value lists here have to follow the field order of their structs.
 */
#include "store/records/AppRecords.hpp"

#include "models/DayKey.hpp"
#include "models/Url.hpp"

namespace kestravo {

// Leaves isOwn, createdAt, folderId and isTemporary at their defaults, although the app value
// carries the last two. A record straight from here therefore says "no folder, not temporary",
// whatever the app says.
AppRecord AppRecord::from(const StoreApp& app) {
    AppRecord record;
    record.id = app.id.rawValue;
    record.name = app.name;
    record.developerName = app.developerName;
    record.developerId = app.developerId;
    record.iconURL = app.iconURL;
    record.primaryGenreId = app.primaryGenreId;
    record.primaryGenreName = app.primaryGenreName;
    record.releaseDate = app.releaseDate;
    if (app.platform) record.platform = std::string(toString(*app.platform));
    return record;
}

// Neighbouring fields often share a type: swapping the lines for name and developerName would
// compile and mix up the data.
AppRecord AppRecord::fromRow(const sql::Row& row) {
    return {row.get<std::int64_t>("id"),
            row.get<std::string>("name"),
            row.get<std::string>("developerName"),
            row.get<std::int64_t>("developerId"),
            row.get<std::optional<std::string>>("iconURL"),
            row.get<std::optional<std::int64_t>>("primaryGenreId"),
            row.get<std::optional<std::string>>("primaryGenreName"),
            row.get<std::optional<Date>>("releaseDate"),
            row.get<bool>("isOwn"),
            row.get<Date>("createdAt"),
            row.get<std::optional<std::string>>("platform"),
            row.get<std::optional<std::int64_t>>("folderId"),
            row.get<bool>("isTemporary")};
}

StoreApp AppRecord::toStoreApp() const {
    StoreApp app;
    app.id = AppID{id};
    app.name = name;
    app.developerName = developerName;
    app.developerId = developerId;
    // Checked on the way out, not in `from`, so a bad address stays in the record and is missing
    // from the app value alone.
    if (iconURL && isValidUrl(*iconURL)) app.iconURL = iconURL;
    app.primaryGenreId = primaryGenreId;
    app.primaryGenreName = primaryGenreName;
    app.releaseDate = releaseDate;
    if (platform) app.platform = fromString<StorePlatform>(*platform);
    app.isTemporary = isTemporary;
    app.folderId = folderId;
    return app;
}

AppMetaSnapRecord AppMetaSnapRecord::from(const StoreApp& app, std::string country, std::string day,
                                          bool subtitleRead) {
    // Keeps three cases apart: a page read with subtitle "Plan" stores "Plan", a page read without
    // one stores "", and an unread page stores no value even if the app value holds a subtitle.
    auto subtitle = subtitleRead ? std::optional(app.subtitle.value_or("")) : std::nullopt;
    return {std::nullopt,        app.id.rawValue, std::move(country), std::move(day), app.name,
            std::move(subtitle), app.ratingCount, app.averageRating,  app.version};
}

AppMetaSnapRecord AppMetaSnapRecord::fromRow(const sql::Row& row) {
    return {row.get<std::optional<std::int64_t>>("id"),
            row.get<std::int64_t>("appId"),
            row.get<std::string>("country"),
            row.get<std::string>("date"),
            row.get<std::optional<std::string>>("title"),
            row.get<std::optional<std::string>>("subtitle"),
            row.get<std::optional<std::int64_t>>("ratingCount"),
            row.get<std::optional<double>>("averageRating"),
            row.get<std::optional<std::string>>("version")};
}

// Undoes the coding made in `from`: "" gives no subtitle with subtitleRead true, and no value
// gives no subtitle with subtitleRead false.
AppMetaSnapshot AppMetaSnapRecord::toSnapshot() const {
    const bool subtitleRead = subtitle.has_value();
    const auto known = subtitleRead && !subtitle->empty() ? subtitle : std::nullopt;
    return {id, AppID{appId}, country, date, title, known, ratingCount, averageRating, version, subtitleRead};
}

// The week becomes day-key text here, and toTopTerm has to parse that same form back.
AppleTopTermRecord AppleTopTermRecord::from(const AppleTopTerm& term) {
    return {term.country,        DayKey::from(term.weekStart),
            term.genre.rawValue, term.term,
            term.rankInGenre,    term.sp1to100,
            term.spInGenre,      term.sp1to5};
}

AppleTopTermRecord AppleTopTermRecord::fromRow(const sql::Row& row) {
    return {row.get<std::string>("country"),
            row.get<std::string>("weekStart"),
            row.get<std::string>("genre"),
            row.get<std::string>("term"),
            row.get<std::int64_t>("rankInGenre"),
            row.get<std::int64_t>("sp1to100"),
            row.get<std::optional<std::int64_t>>("spInGenre"),
            row.get<std::optional<std::int64_t>>("sp1to5")};
}

std::optional<AppleTopTerm> AppleTopTermRecord::toTopTerm() const {
    // Parsed first because the model value needs a real date; a caller turning rows into terms may
    // get fewer terms than rows.
    const auto week = DayKey::date(weekStart);
    if (!week) return std::nullopt;
    return AppleTopTerm{country, *week, AppleAdsGenre{genre}, term, rankInGenre, sp1to100, spInGenre, sp1to5};
}

}
