/*
 * Measures how deeply the raw text nests and passes it to the parser only when it stays within the
 * limit, so no over-deep value is ever built.
 */
#include "sources/JsonInput.hpp"

namespace kestravo {
namespace {

// The deepest nesting of arrays and objects, counted outside strings.
std::size_t nestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and expose its
                // brackets to the count.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Arrays and objects share one counter, so "[{" has depth 2. Whether closers match
            // their openers is left to the parser.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

Json parseOutsideJson(std::string_view text) {
    if (nestingDepth(text) > kMaxJsonDepth) {
        throw DecodingError("The data nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    return json::parse(text);
}

}
