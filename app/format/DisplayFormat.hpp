#pragma once

// The short texts the screens show for stored values: a market's flag and label, and counts in
// thousands and millions. Pure: they read only their argument and the storefront catalog.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestravo {

// Moves every scalar 0x1F1A5 up, so that "A"–"Z" become the regional indicator symbols; scalars
// that would land beyond U+10FFFF are left out.
std::u32string regionalIndicatorScalars(std::string_view text);

// The flag of a market key's country ("us", "US~mac"): its country part upper-cased and moved into
// the regional indicators, whatever its length or characters.
std::string flagEmoji(std::string_view marketKey);

// The flag, a blank and the catalog's name of the country (its code upper-cased when the catalog
// has none); for iPad and Mac markets " · iPad App Store" or " · Mac App Store" after it.
std::string storefrontLabel(std::string_view marketKey);

// "999", "1.2K", "12K", "1.0M": below 1000 as it is, below 10,000 in thousands with one decimal,
// below a million in whole thousands, then in millions with one decimal. The decimal separator
// is always a full stop; a tie rounds to the even digit.
std::string compactCount(std::int64_t count);

}
