#include "app/appleads/AppleAdsErrorText.hpp"

#include "sources/AppleAdsClient.hpp"
#include "sources/SecretStore.hpp"

namespace kestravo::AppleAdsErrorText {

namespace {

std::string describe(const AppleAdsError& error) {
    using Kind = AppleAdsError::Kind;
    const auto message = [&] { return quoted(error.message().value_or("")); };
    switch (error.kind()) {
        case Kind::auth: return "auth(" + message() + ")";
        case Kind::access: return "access(" + message() + ")";
        case Kind::contractChanged: return "contractChanged(" + message() + ")";
        case Kind::transport: return "transport(" + message() + ")";
        case Kind::notConfigured: return "notConfigured";
        case Kind::rateLimited: return "rateLimited";
        case Kind::api:
            return "api(status: " + std::to_string(error.status()) +
                   ", message: " + (error.message() ? "Optional(" + message() + ")" : std::string("nil")) + ")";
    }
    return error.description();
}

std::string describe(const SecretStoreError& error) {
    if (error.kind() == SecretStoreError::Kind::decoding) return "decoding";
    return "keychain(" + std::to_string(error.status()) + ")";
}

}

std::string quoted(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': literal += "\\\""; break;
            case '\\': literal += "\\\\"; break;
            case '\t': literal += "\\t"; break;
            case '\n': literal += "\\n"; break;
            case '\r': literal += "\\r"; break;
            default: literal += c;
        }
    }
    return literal + "\"";
}

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppleAdsError& failure) {
        return describe(failure);
    } catch (const SecretStoreError& failure) {
        return describe(failure);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

}
