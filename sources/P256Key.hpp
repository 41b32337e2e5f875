#pragma once

// A P-256 private key over OpenSSL: read from PEM (never prompting for a passphrase),
// generated, written as PEM, and used to sign.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace kestravo {

// A key that does not read as a P-256 private key, or a failed signature. The text never
// holds key material.
class ClientSecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class P256Key {
public:
    static P256Key fromPEM(std::string_view pem); // PKCS #8 or SEC 1; throws ClientSecretError
    // A new random key whose public point has the smaller of the two possible y coordinates,
    // so that it is compactly representable.
    static P256Key generateCompact();

    std::string privateKeyPEM() const; // PKCS #8
    std::string publicKeyPEM() const; // SubjectPublicKeyInfo
    // ECDSA with SHA-256, as the 64-byte r ‖ s.
    std::string sign(std::string_view message) const;

private:
    struct Deleter {
        void operator()(evp_pkey_st* key) const;
    };
    explicit P256Key(evp_pkey_st* key) : key_(key) {}
    std::unique_ptr<evp_pkey_st, Deleter> key_;
};

std::string base64url(std::string_view bytes);

}
