/*
 * Finds an app identifier, and a storefront country if there is one, in text such as a store link
 * or a bare number. The input is trimmed and converted to ICU text, then tried against patterns
 * shared by all calls. An identifier is required, while the country is optional.
 */
#include "models/AppReferenceParser.hpp"

#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "models/Integer.hpp"
#include "models/Text.hpp"

namespace kestravo::AppReferenceParser {
namespace {

// Compiled once; a compiled pattern may be shared between threads, its matchers may not.
struct Patterns {
    // Needs at least six digits after "id" in either case: "app/id123456789?mt=8" gives 123456789,
    // and "id12345" gives nothing.
    std::unique_ptr<icu::RegexPattern> identifier = compile(R"((?i)(?<![0-9])id(\d{6,})(?![0-9]))");
    // The digits must be the whole input, so a number inside other text is not taken for an app.
    std::unique_ptr<icu::RegexPattern> bareNumber = compile(R"(^(\d{6,})$)");
    // Exactly two letters up to a "/" or the end: "/us/app" gives "us", but "/app/" gives none.
    std::unique_ptr<icu::RegexPattern> storefront =
        compile(R"((?i)(?:apps\.apple\.com|itunes\.apple\.com)/([a-z]{2})(?:/|$))");

    static std::unique_ptr<icu::RegexPattern> compile(const char* pattern) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error{};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, error, status));
        // A pattern that fails to compile stays null, which firstCapture treats as no match.
        if (U_FAILURE(status)) return nullptr;
        return compiled;
    }
};

const Patterns& patterns() {
    static const Patterns all;
    return all;
}

// Capture group 1 of the first match, or none.
std::optional<std::string> firstCapture(const std::unique_ptr<icu::RegexPattern>& pattern,
                                        const icu::UnicodeString& text) {
    if (!pattern) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to the text without copying it, so the text must outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status) || matcher->groupCount() < 1)
        return std::nullopt;
    const auto group = matcher->group(1, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    group.toUTF8String(out);
    return out;
}

} // namespace

std::optional<Reference> parse(std::string_view input) {
    const auto trimmed = text::trimWhiteSpace(input);
    if (trimmed.empty()) return std::nullopt;
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), static_cast<int32_t>(trimmed.size())));
    auto digits = firstCapture(patterns().identifier, text);
    // Tried second, so a marked "id" takes precedence.
    if (!digits) digits = firstCapture(patterns().bareNumber, text);
    if (!digits) return std::nullopt;
    // Digits of other scripts match \d but do not read as a number.
    const auto number = parseInteger(*digits);
    if (!number) return std::nullopt;
    auto country = firstCapture(patterns().storefront, text);
    // The pattern ignores case, so "US" is captured as written and becomes "us" here.
    if (country) country = text::lowercase(*country);
    return Reference{AppID{*number}, country};
}

}
