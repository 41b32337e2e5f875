#pragma once

// The text of a keyword file at the import limit, for the benchmarks of files that cost the most.

#include <cstddef>
#include <string>
#include <string_view>

#include "models/KeywordCSV.hpp"

namespace kestravo::bench {

// `header`, then `piece` over and over while the text stays within the import limit, each copy
// given its number in place of every '#'.
inline std::string importLimitText(std::string_view header, std::string_view piece) {
    std::string text(header);
    for (std::size_t i = 0;; ++i) {
        std::string next(piece);
        const auto number = std::to_string(i);
        for (auto at = next.find('#'); at != std::string::npos; at = next.find('#', at + number.size()))
            next.replace(at, 1, number);
        if (text.size() + next.size() > static_cast<std::size_t>(KeywordCSV::maxImportBytes)) break;
        text += next;
    }
    return text;
}

}
