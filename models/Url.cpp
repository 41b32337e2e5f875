#include "models/Url.hpp"

#include <cctype>
#include <string_view>

namespace kestravo {

bool isValidUrl(std::string_view text) {
    if (text.empty()) return false;
    constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                return false;
            }
            i += 2;
            continue;
        }
        if (c >= 0x80 || !(std::isalnum(c) || kAllowed.find(static_cast<char>(c)) != std::string_view::npos))
            return false;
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
