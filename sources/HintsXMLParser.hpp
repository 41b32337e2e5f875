#pragma once

// Collects the hint entries of a search-hints property list from the events of an
// event-driven XML parse: the dictionaries of the array that follows the key "hints".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/SearchHint.hpp"

namespace kestravo {

class HintsXMLParser {
public:
    void elementStarted(std::string_view name);
    void characters(std::string_view text);
    void elementEnded(std::string_view name);

    const std::vector<SearchHint>& hints() const { return hints_; }

private:
    std::vector<SearchHint> hints_;
    bool pendingHintsKey_ = false;
    bool insideHintsArray_ = false;
    std::int64_t dictDepth_ = 0;
    std::optional<std::string> currentKey_;
    std::string currentText_;
    std::optional<std::string> currentTerm_;
    std::optional<std::int64_t> currentPriority_;
};

}
