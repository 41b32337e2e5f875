/*
 * Reads, stores and deletes secrets through libsecret's synchronous calls, which block until the
 * service answers. An item is found by its service and account, so the three methods must send the
 * same pair under the same schema to reach the same item. Each call leaves its failure in a
 * GError, which check turns into an exception.
 */
#include "sources/KeychainSecretStore.hpp"

#include <libsecret/secret.h>

namespace kestravo {
namespace {

// The attribute names must match those in the argument lists of the calls below. Zero
// initialisation leaves the next entry without a name, which ends the attribute list.
const SecretSchema& schema() {
    static const SecretSchema kSchema = [] {
        SecretSchema s{};
        s.name = "com.kestravo.Secret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return kSchema;
}

// Throws the keychain error of a failed call; a failure never reads as status 0.
void check(GError* error) {
    if (error == nullptr) return;
    // The code is copied out before the error that holds it is freed.
    const auto status = static_cast<std::int32_t>(error->code != 0 ? error->code : -1);
    g_error_free(error);
    throw SecretStoreError::keychain(status);
}

} // namespace

std::optional<std::string> KeychainSecretStore::get(std::string_view account) const {
    // The copy supplies the terminating zero that the C call needs and a string_view does not
    // promise.
    const std::string name(account);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(&schema(), nullptr, &error, "service", service_.c_str(),
                                                            "account", name.c_str(), nullptr);
    // Must come before the null test: null stands for both a failure and a missing item, and only
    // the error tells them apart.
    check(error);
    if (value == nullptr) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // Copies by length, so zero bytes inside a secret survive, and does so before the unref can
    // free the buffer.
    std::string result(bytes, length);
    secret_value_unref(value);
    return result;
}

void KeychainSecretStore::set(std::string_view value, std::string_view account) {
    const std::string name(account);
    const std::string label = "Kestravo: " + name;
    SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream");
    GError* error = nullptr;
    secret_password_store_binary_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr, &error,
                                      "service", service_.c_str(), "account", name.c_str(), nullptr);
    // Released before check, which may throw and would otherwise leak the value.
    secret_value_unref(secret);
    check(error);
}

void KeychainSecretStore::remove(std::string_view account) {
    const std::string name(account);
    GError* error = nullptr;
    // The returned flag is not used, so removing an account that has no item passes without an
    // error.
    secret_password_clear_sync(&schema(), nullptr, &error, "service", service_.c_str(), "account", name.c_str(),
                               nullptr);
    check(error);
}

}
