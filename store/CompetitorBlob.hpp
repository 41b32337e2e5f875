#pragma once

// Reading the stored competitors blob of a search read for the keyword table: the row needs
// only the first few competitors, but the blob counts as readable only when the whole of it
// reads as a list of competitors (as Competitor::listFromJson would read it). This checks the
// whole blob without building a JSON tree, and builds only the competitors it returns; the
// rare blob it cannot judge alone (see the .cpp) goes to the full reader, so the two always agree.

#include <cstddef>
#include <string_view>
#include <vector>

#include "models/RankedSearch.hpp"

namespace kestravo {

// The first `count` competitors of the blob, or none at all when the blob is not a readable
// list of competitors.
std::vector<Competitor> leadingCompetitors(std::string_view blob, std::size_t count);

}
