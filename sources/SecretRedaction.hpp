#pragma once

// Error texts never carry secrets, not even when a server echoes the request it received (its
// credential headers, the fields of a token request) in the body of its answer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sources/HttpTransport.hpp"

namespace kestravo {

// The secret values a request carries: the values of its credential headers (and the
// credential after the scheme of an "Authorization" value), and the values of the secret
// fields of a form body, both as sent and decoded.
std::vector<std::string> requestSecrets(const HttpRequest& request);

// The first `bytes` bytes of `text` with every occurrence of a secret (as given, percent-encoded
// or escaped as in a JSON string) replaced by "[redacted]". A secret cut off by the end of the
// prefix is replaced too, so no part of one is left.
std::string redactedPrefix(std::string_view text, const std::vector<std::string>& secrets, std::size_t bytes);

}
