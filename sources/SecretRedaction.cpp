/*
 * Collects the secret values of an HTTP request and replaces them in text meant for error
 * messages. The two public functions are used in turn: requestSecrets gathers values from headers
 * and form fields, and redactedPrefix expands a list of secrets into the spellings they may appear
 * in and scans the text once. Callers may also pass a list of their own, as RemoteTopTermsClient
 * does with its key.
 */
#include "sources/SecretRedaction.hpp"

#include <algorithm>
#include <array>

#include "models/Json.hpp"
#include "models/Text.hpp"
#include "sources/RedirectGuard.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

constexpr std::string_view kMarker = "[redacted]";
constexpr std::array<std::string_view, 7> kSecretFormFields{
    "client_secret", "client_assertion", "assertion", "password", "access_token", "refresh_token", "token"};

// Also establishes that there is a body, which requestSecrets relies on when it dereferences it.
// The prefix test lets a charset parameter follow the type.
bool isForm(const HttpRequest& request) {
    const auto type = request.headers.get("Content-Type");
    return request.body && type && type->starts_with("application/x-www-form-urlencoded");
}

void addFormSecrets(std::string_view form, std::vector<std::string>& secrets) {
    text::forEachPieceBetween(form, '&', [&](std::string_view item) {
        const auto equals = item.find('=');
        if (equals == std::string_view::npos) return;
        // The field name is decoded before the comparison, so "client%5Fsecret" is recognised as
        // well.
        if (std::ranges::find(kSecretFormFields, percentDecode(item.substr(0, equals))) == kSecretFormFields.end())
            return;
        secrets.emplace_back(item.substr(equals + 1));
        secrets.push_back(percentDecode(item.substr(equals + 1)));
    });
}

// Every form a secret may come back in: as sent, percent-encoded as we encode a form field
// or as a stricter encoder would (with "+" for a space, or not), and inside a JSON string.
// Longest first, so that no shorter one cuts into a longer.
std::vector<std::string> variants(const std::vector<std::string>& secrets) {
    std::vector<std::string> all;
    for (const auto& secret : secrets) {
        // An empty form would match at every position without moving the scan in redactedPrefix
        // forward.
        if (secret.empty()) continue;
        const std::string quoted = json::dump(Json(secret));
        const std::string strict = percentEncodePathSegment(secret);
        std::string plus;
        // Turns "a%20b" into "a+b"; the extra step of 2 passes over the rest of the escape.
        for (std::size_t at = 0; at < strict.size(); ++at) {
            const bool space = strict.compare(at, 3, "%20") == 0;
            plus += space ? "+" : strict.substr(at, 1);
            if (space) at += 2;
        }
        // The dumped string has quotes around it, which are cut off because the text may hold the
        // secret within a longer string.
        all.insert(all.end(),
                   {secret, percentEncodeQueryValue(secret), strict, plus, quoted.substr(1, quoted.size() - 2)});
    }
    // Ties are ordered by content, which puts equal spellings side by side for std::unique; a
    // plain alphanumeric secret yields the same text five times.
    std::ranges::sort(all, [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

} // namespace

std::vector<std::string> requestSecrets(const HttpRequest& request) {
    std::vector<std::string> secrets;
    for (const auto& [name, value] : request.headers.fields()) {
        // The list is shared with RedirectGuard, so a header added there is treated as a secret
        // here too.
        const bool credential = std::ranges::any_of(
            RedirectGuard::strippedHeaders, [&](std::string_view header) { return headerNamesEqual(name, header); });
        if (!credential) continue;
        secrets.push_back(value);
        // "Bearer <token>": the token may come back alone.
        if (const auto space = value.find(' '); space != std::string::npos) secrets.push_back(value.substr(space + 1));
    }
    if (isForm(request)) addFormSecrets(*request.body, secrets);
    std::erase(secrets, std::string());
    return secrets;
}

std::string redactedPrefix(std::string_view text, const std::vector<std::string>& secrets, std::size_t bytes) {
    const auto forms = variants(secrets);
    std::string out;
    for (std::size_t at = 0; at < text.size() && out.size() < bytes;) {
        // Matches against the whole remaining text, not just the part within the limit, so a
        // secret that straddles the limit is still recognised.
        const auto found =
            std::ranges::find_if(forms, [&](const std::string& form) { return text.substr(at).starts_with(form); });
        if (found == forms.end()) {
            out += text[at++];
        } else {
            out += kMarker;
            at += found->size();
        }
    }
    // The last marker can overshoot: with a limit of 12 and 8 bytes written, it makes 18, which is
    // cut back to 12.
    return out.substr(0, bytes);
}

}
