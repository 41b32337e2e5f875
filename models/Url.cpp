/*
 * Judges a URL byte by byte against a 256-entry table built at compile time, and lets JSON strings
 * through only when they pass. It checks characters and escapes, not scheme, host or structure, so
 * "a" is accepted.
 */
#include "models/Url.hpp"

#include <array>
#include <string_view>

namespace kestravo {
namespace {

// What each byte is to a URL; every icon of every competitor row passes here, so one lookup.
enum class UrlByte : unsigned char { refused, plain, hex, percent };

constexpr std::array<UrlByte, 256> kUrlBytes = [] {
    // Zero-initialised entries equal refused because it is the first enumerator; it must stay
    // first, or unlisted bytes such as spaces and non-ASCII would pass.
    std::array<UrlByte, 256> table{};
    for (const unsigned char c : std::string_view("-._~:/?#[]@!$&'()*+,;=ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ"))
        table[c] = UrlByte::plain;
    for (const unsigned char c : std::string_view("0123456789abcdefABCDEF")) table[c] = UrlByte::hex;
    table['%'] = UrlByte::percent;
    return table;
}();

// char may be signed; without the cast a byte above 0x7F would index below the table.
UrlByte urlByte(char c) { return kUrlBytes[static_cast<unsigned char>(c)]; }

} // namespace

bool isValidUrl(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (urlByte(text[i])) {
            case UrlByte::plain:
            case UrlByte::hex: continue;
            case UrlByte::percent:
                // The length test comes first, so "%4" fails before text[2] is read.
                if (i + 2 >= text.size() || urlByte(text[i + 1]) != UrlByte::hex || urlByte(text[i + 2]) != UrlByte::hex)
                    return false;
                i += 2;
                continue;
            case UrlByte::refused: return false;
        }
    }
    return true;
}

}

namespace kestravo::json {

std::string toUrl(const Json& value) {
    auto url = toString(value);
    if (!isValidUrl(url)) throw DecodingError("Invalid URL string.");
    return url;
}

}
