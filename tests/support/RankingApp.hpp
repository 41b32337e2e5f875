#pragma once

// An app as a search read lists it, for tests of what is made from the apps that rank.

#include <cstdint>
#include <optional>
#include <string>

#include "models/RankedSearch.hpp"

namespace kestravo::testing {

inline Competitor rankingApp(std::int64_t id, const std::string& name, std::optional<std::string> subtitle = {}) {
    Competitor app;
    app.id = AppID{id};
    app.name = name;
    app.developerName = "Studio";
    app.subtitle = std::move(subtitle);
    return app;
}

}
