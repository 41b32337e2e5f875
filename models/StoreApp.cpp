/*
 * Moves a store app to JSON and back. The two methods list the same keys by hand, so a field added
 * to one has to be added to the other or its value is lost on the way. Identity, names, rating
 * figures and price are required when reading; the rest may be missing and then stay empty.
 */
#include "models/StoreApp.hpp"

#include "models/EnumJson.hpp"
#include "models/Url.hpp"

namespace kestravo {

Json StoreApp::toJson() const {
    // The local json does not hide the json namespace in the calls below, because a name before ::
    // is looked up only among namespaces and types.
    Json json{{"id", id.toJson()}, {"name", name}, {"developerName", developerName}, {"developerId", developerId}};
    json::writeOptional(json, "iconURL", iconURL);
    json::writeOptional(json, "primaryGenreId", primaryGenreId);
    json::writeOptional(json, "primaryGenreName", primaryGenreName);
    json::writeOptional(json, "releaseDate", releaseDate, json::date);
    json::writeOptional(json, "currentVersionReleaseDate", currentVersionReleaseDate, json::date);
    json::writeOptional(json, "version", version);
    json["ratingCount"] = ratingCount;
    json["averageRating"] = json::number(averageRating);
    json["price"] = json::number(price);
    json::writeOptional(json, "subtitle", subtitle);
    // toString serves several enums, so its bare name would not tell which one is meant; the
    // lambda's parameter type settles it.
    json::writeOptional(json, "platform", platform, [](StorePlatform p) { return toString(p); });
    json::writeOptional(json, "appDescription", appDescription);
    json::writeOptional(json, "isTemporary", isTemporary);
    json::writeOptional(json, "folderId", folderId);
    return json;
}

StoreApp StoreApp::fromJson(const Json& json) {
    using json::readOptional;
    using json::required;
    // Assigned by name, unlike Competitor's positional list, so the order of StoreApp's members
    // does not matter here. If a conversion throws, the half-filled app is discarded with the
    // stack frame.
    StoreApp app;
    app.id = AppID::fromJson(required(json, "id"));
    app.name = json::toString(required(json, "name"));
    app.developerName = json::toString(required(json, "developerName"));
    app.developerId = json::toInt64(required(json, "developerId"));
    // Goes through toUrl, unlike the plain text fields, although the member is an ordinary string.
    app.iconURL = readOptional<std::string>(json, "iconURL", json::toUrl);
    app.primaryGenreId = readOptional<std::int64_t>(json, "primaryGenreId", json::toInt64);
    app.primaryGenreName = readOptional<std::string>(json, "primaryGenreName", json::toString);
    app.releaseDate = readOptional<Date>(json, "releaseDate", json::toDate);
    app.currentVersionReleaseDate = readOptional<Date>(json, "currentVersionReleaseDate", json::toDate);
    app.version = readOptional<std::string>(json, "version", json::toString);
    app.ratingCount = json::toInt64(required(json, "ratingCount"));
    app.averageRating = json::toDouble(required(json, "averageRating"));
    app.price = json::toDouble(required(json, "price"));
    app.subtitle = readOptional<std::string>(json, "subtitle", json::toString);
    // toEnum also wants the enum's name, so the lambda supplies it and leaves a converter with one
    // argument.
    app.platform = readOptional<StorePlatform>(
        json, "platform", [](const Json& v) { return json::toEnum<StorePlatform>(v, "StorePlatform"); });
    app.appDescription = readOptional<std::string>(json, "appDescription", json::toString);
    app.isTemporary = readOptional<bool>(json, "isTemporary", json::toBool);
    app.folderId = readOptional<std::int64_t>(json, "folderId", json::toInt64);
    return app;
}

}
