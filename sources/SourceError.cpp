/*
 * Builds the errors of the network sources and the text that describes them. The factories fill in
 * the fields their kind uses and go through one private constructor, which has describe() compose
 * the message once, so what() and description() hand out a stored string. A failure without a
 * source can be given one later through from(), and service() maps that name to the service it
 * belongs to.
 */
#include "sources/SourceError.hpp"

#include <charconv>
#include <cmath>

#include "sources/TextPrefix.hpp"

namespace kestravo {
namespace {

std::string describe(SourceError::Kind kind, const std::string& source, const std::string& detail, std::int64_t status,
                     const std::optional<std::string>& body, std::optional<double> retryAfter) {
    using Kind = SourceError::Kind;
    switch (kind) {
        case Kind::transport: return "transport error: " + detail;
        case Kind::http: {
            std::string text = "http " + std::to_string(status);
            // Cuts the body at 200 user-perceived characters rather than bytes, so a multi-byte
            // character is not split; a missing or empty body leaves just the status, as in "http
            // 503".
            if (body && !body->empty()) text += ": " + std::string(characterPrefix(*body, 200));
            return text;
        }
        case Kind::rateLimited:
            if (!retryAfter) return "rate limited";
            return "rate limited (retry after " + shortestDecimal(*retryAfter) + "s)";
        case Kind::decoding: return "decoding failed for " + source + ": " + detail;
        case Kind::contractChanged: return "contract changed for " + source + ": " + detail;
        case Kind::invalidInput: return "invalid input: " + detail;
        case Kind::notFound: return "not found";
        case Kind::cancelled: return "cancelled";
    }
    return "cancelled";
}

} // namespace

// The parameters are moved from, so describe() has to read the members. That works because
// description_ is declared last in the class and so is initialised last; moved up, it would read
// members not yet set.
SourceError::SourceError(Kind kind, std::string source, std::string detail, std::int64_t status,
                         std::optional<std::string> body, std::optional<double> retryAfter)
    : kind_(kind),
      source_(std::move(source)),
      detail_(std::move(detail)),
      status_(status),
      body_(std::move(body)),
      retryAfter_(retryAfter),
      description_(describe(kind_, source_, detail_, status_, body_, retryAfter_)) {}

SourceError SourceError::transport(std::string detail, bool unreachable) {
    SourceError error{Kind::transport, {}, std::move(detail), 0, {}, {}};
    error.unreachable_ = unreachable;
    return error;
}
SourceError SourceError::http(std::int64_t status, std::optional<std::string> body) {
    return {Kind::http, {}, {}, status, std::move(body), {}};
}
SourceError SourceError::rateLimited(std::optional<double> retryAfter) {
    return {Kind::rateLimited, {}, {}, 0, {}, retryAfter};
}
SourceError SourceError::decoding(std::string source, std::string detail) {
    return {Kind::decoding, std::move(source), std::move(detail), 0, {}, {}};
}
SourceError SourceError::contractChanged(std::string source, std::string detail) {
    return {Kind::contractChanged, std::move(source), std::move(detail), 0, {}, {}};
}
SourceError SourceError::invalidInput(std::string detail) {
    return {Kind::invalidInput, {}, std::move(detail), 0, {}, {}};
}
SourceError SourceError::notFound() { return {Kind::notFound, {}, {}, 0, {}, {}}; }
SourceError SourceError::cancelled() { return {Kind::cancelled, {}, {}, 0, {}, {}}; }

SourceError SourceError::from(std::string source) const {
    if (!source_.empty()) return *this;
    // Goes through the constructor again so the message carries the new name: "decoding failed for
    // : x" becomes "decoding failed for itunes.search: x". The constructor takes no unreachable
    // flag, so that is copied separately.
    SourceError named{kind_, std::move(source), detail_, status_, body_, retryAfter_};
    named.unreachable_ = unreachable_;
    return named;
}

SourceService SourceError::service() const {
    // The adapters name their sources after the service first: "appleads.api", "kestravo.data.manifest".
    if (source_.starts_with("appleads.")) return SourceService::appleAds;
    if (source_.starts_with("kestravo.data.")) return SourceService::dataService;
    return SourceService::appStore;
}

bool operator==(const SourceError& a, const SourceError& b) {
    // description_ is left out because it derives from fields compared here.
    return a.kind_ == b.kind_ && a.source_ == b.source_ && a.detail_ == b.detail_ && a.status_ == b.status_ &&
           a.body_ == b.body_ && a.retryAfter_ == b.retryAfter_ && a.unreachable_ == b.unreachable_;
}

std::string shortestDecimal(double value) {
    // Handled first because this text has no point or exponent and would end up as "nan.0".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    // 30 comes out of to_chars as "30" and becomes "30.0", while "2.5" and "1e+22" stay as they
    // are.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

}
