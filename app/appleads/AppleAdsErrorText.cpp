#include "app/appleads/AppleAdsErrorText.hpp"

#include "app/format/FailureText.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/SecretStore.hpp"

namespace kestravo::AppleAdsErrorText {

namespace {

std::string sentence(const AppleAdsError& error) {
    using Kind = AppleAdsError::Kind;
    switch (error.kind()) {
        case Kind::auth:
            return "Apple Ads did not accept these credentials. Check the client ID, team ID and key ID, and that "
                   "the public key is the one in Apple Ads.";
        case Kind::access:
            return "Apple Ads gives these credentials no access. Check the API user\u2019s role and ad account in "
                   "Apple Ads.";
        case Kind::api:
            if (error.status() <= 0) return "Apple Ads could not answer. Try again later.";
            return "Apple Ads could not answer (error " + std::to_string(error.status()) + "). Try again later.";
        case Kind::contractChanged:
            return "Apple Ads answered in a form Kestravo doesn\u2019t understand. Try again later, and update "
                   "Kestravo if it keeps happening.";
        case Kind::notConfigured: return "Apple Ads is not set up yet. Fill in the API details and save them.";
        case Kind::rateLimited: return "Apple Ads is limiting requests. Wait a few minutes and try again.";
        case Kind::transport:
            return "Kestravo couldn\u2019t reach Apple Ads. Check your internet connection and try again.";
    }
    return "Apple Ads could not be asked. Try again.";
}

std::string sentence(const SecretStoreError& error) {
    if (error.kind() == SecretStoreError::Kind::decoding) {
        return "Kestravo couldn\u2019t read the saved credentials. Fill in the API details and save them again.";
    }
    return "Kestravo couldn\u2019t use your keyring. Check that a keyring is running and unlocked, and try again.";
}

}

std::string describe(const std::exception_ptr& error) {
    logFailure(error);
    try {
        std::rethrow_exception(error);
    } catch (const AppleAdsError& failure) {
        return sentence(failure);
    } catch (const SecretStoreError& failure) {
        return sentence(failure);
    } catch (...) {
        return plainFailure(error);
    }
}

}
