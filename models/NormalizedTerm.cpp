#include "models/NormalizedTerm.hpp"

#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"

namespace kestravo {

NormalizedTerm::NormalizedTerm(std::string_view text) : text_(KeywordNormalizer::normalize(text)) {}

bool NormalizedTerm::isTooLong(std::string_view text) {
    // Every character takes a byte at least, so a short text needs no counting.
    return text.size() > kMaxCharacters && !text::graphemeCountWithin(text, kMaxCharacters);
}

bool operator==(const NormalizedTerm& a, const NormalizedTerm& b) { return text::canonicallyEqual(a.text_, b.text_); }

}
