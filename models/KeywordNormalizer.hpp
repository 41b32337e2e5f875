#pragma once

// The one canonical form of a keyword: two texts name the same keyword exactly when their
// normalised forms are equal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravo::KeywordNormalizer {

// Composed, lower-cased, trimmed, without enclosing quote pairs or trailing punctuation, inner
// white space collapsed to single spaces. May be empty.
std::string normalize(std::string_view text);

// Whether the normal form of the text surely has more than `characters` characters, told without
// normalising: the text holds more characters than that which normalising never removes. For text
// from outside that may be huge; false says nothing.
bool surelyLongerThan(std::string_view text, std::size_t characters);

// The distinct non-empty keywords of pasted text split at commas and line breaks, in the order
// of their first occurrence.
std::vector<std::string> parseList(std::string_view text);

}
