/*
 * Passes the exception to logFailure, then rethrows it to sort it by type: a SecretStoreError gets
 * its own sentence, and everything else falls through to plainFailure.
 */
#include "app/appleads/AppleAdsErrorText.hpp"

#include "app/format/FailureText.hpp"
#include "sources/SecretStore.hpp"

namespace kestravo::AppleAdsErrorText {

namespace {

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
        // The pointer must hold an exception, as rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const SecretStoreError& failure) {
        return sentence(failure);
    } catch (...) {
        return plainFailure(error);
    }
}

}
