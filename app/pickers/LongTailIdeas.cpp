/*
 * Supplies the fixed texts for the long-tail picker and passes the chosen terms to
 * KeywordCombinations, capping the phrases it asks for at 40.
 */
#include "app/pickers/LongTailIdeas.hpp"

#include "scoring/KeywordMining.hpp"

namespace kestravo::LongTailIdeas {

namespace {

constexpr std::int64_t kPhraseLimit = 40;

}

QString title() { return QStringLiteral("Long-tail ideas"); }

QString subtitle() {
    return QStringLiteral(
        "Combinations of words from the selected keywords. Specific phrases are often easier to rank for.");
}

std::vector<std::string> candidates(const std::vector<std::string>& terms) {
    return KeywordCombinations::combinations(terms, true, kPhraseLimit);
}

}
