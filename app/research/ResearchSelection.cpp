/*
 * Builds the comparison strings for the inspector and the explorer from the selected ids and the
 * market key.
 */
#include "app/research/ResearchSelection.hpp"

namespace kestravo {

std::string ResearchSelection::inspectorKey() const {
    return std::to_string(appId ? appId->rawValue : -1) + "-" + std::to_string(keywordId.value_or(-1)) + "-" +
           marketKey();
}

std::string ResearchSelection::explorerKey() const {
    return marketKey() + "-" + std::to_string(appId ? appId->rawValue : 0);
}

}
