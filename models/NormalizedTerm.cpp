#include "models/NormalizedTerm.hpp"

#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"

namespace kestravo {

NormalizedTerm::NormalizedTerm(std::string_view text) : text_(KeywordNormalizer::normalize(text)) {}

bool operator==(const NormalizedTerm& a, const NormalizedTerm& b) { return text::canonicallyEqual(a.text_, b.text_); }

}
