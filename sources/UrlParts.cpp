/*
 * Splits, resolves and encodes URLs on top of libcurl's URL handles. parsed() turns text into an
 * owned handle and part() copies single components out of it; parseUrl, resolveUrl and serviceBase
 * build on these two and return nothing when libcurl rejects the text. The two encoders share
 * percentEncode and differ in which bytes they let through, and queryString joins pairs encoded as
 * query values.
 */
#include "sources/UrlParts.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "models/Text.hpp"

namespace kestravo {
namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    // libcurl allocates the string it returns, so it is copied and then released with curl_free; a
    // component the URL lacks comes back as none.
    if (curl_url_get(handle, which, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

UrlHandle parsed(std::string_view url) {
    UrlHandle handle(curl_url());
    if (!handle) return nullptr;
    const std::string text(url);
    // The flag admits schemes libcurl itself cannot transfer, so a caller that needs http or https
    // checks the scheme itself, as serviceBase does.
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return nullptr;
    return handle;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncode(std::string_view text, std::string_view alsoAllowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that bytes above 0x7F shift to a valid index: 0xC3 gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || alsoAllowed.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

} // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
    const auto handle = parsed(url);
    if (!handle) return std::nullopt;
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    auto host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    UrlParts parts;
    parts.scheme = text::lowercase(*scheme);
    parts.host = text::lowercase(*host);
    // Turns "[::1]" into "::1", the form isLoopbackHost compares with.
    if (parts.host.size() >= 2 && parts.host.front() == '[' && parts.host.back() == ']') {
        parts.host = parts.host.substr(1, parts.host.size() - 2);
    }
    if (const auto port = part(handle.get(), CURLUPART_PORT)) {
        parts.port = std::stoi(*port);
    } else if (parts.scheme == "https") {
        parts.port = 443;
    } else if (parts.scheme == "http") {
        parts.port = 80;
    }
    parts.path = part(handle.get(), CURLUPART_PATH).value_or("/");
    return parts;
}

std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference) {
    const auto handle = parsed(base);
    if (!handle) return std::nullopt;
    const std::string text(reference);
    // Setting a URL on a handle that already holds one makes libcurl resolve it against the old
    // one: "b" against a base with the path "/x/a" gives "/x/b" on the same host.
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    return part(handle.get(), CURLUPART_URL);
}

std::optional<std::string> serviceBase(std::string_view base) {
    const auto handle = parsed(base);
    if (!handle) return std::nullopt;
    const auto parts = parseUrl(base);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http")) return std::nullopt;
    auto url = part(handle.get(), CURLUPART_URL);
    if (!url) return std::nullopt;
    // The base names a folder: its query and fragment play no part.
    url = url->substr(0, url->find_first_of("?#"));
    while (!url->empty() && url->back() == '/') url->pop_back();
    // A base that ended in "/v1/?q=1" now ends in "/v1".
    return url;
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr address{};
    const std::string text(host);
    // The whole 127 block counts, not one address; ntohl puts the first octet in the top byte
    // whatever the machine's byte order.
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::string percentEncodeQueryValue(std::string_view value) { return percentEncode(value, "!$'()*,;:@/?"); }

std::string percentEncodePathSegment(std::string_view segment) { return percentEncode(segment, ""); }

std::string percentDecode(std::string_view text) {
    std::string plus(text);
    // Must come before unescaping, or an encoded plus would turn into a space as well: "a+b%2Bc"
    // decodes to "a b+c".
    std::replace(plus.begin(), plus.end(), '+', ' ');
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, plus.data(), static_cast<int>(plus.size()), &length);
    if (decoded == nullptr) return plus;
    std::string result(decoded, static_cast<std::size_t>(length));
    curl_free(decoded);
    return result;
}

std::string queryString(const QueryItems& items) {
    std::string query;
    for (const auto& [name, value] : items) {
        // Even a pair with an empty name and value adds "=", so the query is empty here just for
        // the first item.
        if (!query.empty()) query += '&';
        query += percentEncodeQueryValue(name) + "=" + percentEncodeQueryValue(value);
    }
    return query;
}

}
