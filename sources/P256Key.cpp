/*
 * Loads, generates and writes P-256 keys and signs with them through OpenSSL. fromPEM and
 * generateCompact are the ways to obtain a key, and each returns it only after its own check; the
 * other methods just read it. OpenSSL objects sit in owning pointers, so they are freed when fail
 * throws halfway. base64url needs no key and turns bytes into URL-ready text.
 */
#include "sources/P256Key.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstring>

namespace kestravo {
namespace {

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SignatureDeleter {
    void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
struct BignumDeleter {
    void operator()(BIGNUM* number) const { BN_free(number); }
};
using Bignum = std::unique_ptr<BIGNUM, BignumDeleter>;

// A passphrase-protected key fails instead of asking on the terminal.
int noPassphrase(char*, int, int, void*) { return 0; }

// Empties OpenSSL's error queue for this thread, so that old entries are not taken for the failure
// of a later call.
[[noreturn]] void fail(const char* what) {
    ERR_clear_error();
    throw ClientSecretError(what);
}

bool isP256(EVP_PKEY* key) {
    // The key type is tested first because the group name only has meaning for an EC key.
    // "prime256v1" is OpenSSL's name for P-256.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC) return false;
    char group[64] = {};
    std::size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &length) != 1)
        return false;
    return std::string_view(group, length) == "prime256v1";
}

// The data pointer leads into the BIO's own buffer, so the bytes must be copied while the BIO
// still exists.
std::string drain(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

// Expects an uncompressed point: one form byte, 32 bytes of x and 32 of y, 65 in all, so y starts
// at offset 33. For a given x the curve has the two solutions y and p - y, and the key passes if
// its y is the smaller. With a toy p of 23, y = 5 passes against 18, while y = 18 fails against 5.
bool hasSmallY(EVP_PKEY* key) {
    unsigned char point[65];
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length) != 1 ||
        length != 65) {
        return false;
    }
    BIGNUM* prime = nullptr;
    // Given a null pointer, BN_hex2bn allocates the number itself; p then takes ownership of it.
    BN_hex2bn(&prime, "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
    const Bignum p(prime);
    const Bignum y(BN_bin2bn(point + 33, 32, nullptr));
    const Bignum other(BN_new());
    BN_sub(other.get(), p.get(), y.get());
    return BN_cmp(y.get(), other.get()) <= 0;
}

} // namespace

void P256Key::Deleter::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

P256Key P256Key::fromPEM(std::string_view pem) {
    const std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) fail("the private key could not be read");
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, &noPassphrase, nullptr);
    if (key == nullptr) fail("the text is not a private key in PEM form");
    // Takes ownership before the curve check, so a key of another kind is freed when fail throws.
    P256Key result(key);
    if (!isP256(key)) fail("the private key is not a P-256 key");
    return result;
}

P256Key P256Key::generateCompact() {
    // About half of all keys have the smaller y, so two rounds are needed on average. A rejected
    // key is freed at the end of its round.
    for (;;) {
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        if (key == nullptr) fail("a key could not be generated");
        P256Key result(key);
        if (hasSmallY(key)) return result;
    }
}

std::string P256Key::privateKeyPEM() const {
    const std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    // No cipher is passed, so the PEM text holds the key unencrypted and the caller has to protect
    // it.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        fail("the private key could not be written");
    }
    return drain(bio.get());
}

std::string P256Key::publicKeyPEM() const {
    const std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) fail("the public key could not be written");
    return drain(bio.get());
}

std::string P256Key::sign(std::string_view message) const {
    const std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
    std::size_t length = 0;
    // With a null output buffer EVP_DigestSign only reports the largest size the signature can
    // have; the second call does the signing.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        fail("signing failed");
    }
    std::string der(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(der.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
        fail("signing failed");
    }
    // The signature arrives as DER, whose two integers vary in length. The second call has set
    // length to the bytes really written, which may be fewer than the buffer holds.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
    const std::unique_ptr<ECDSA_SIG, SignatureDeleter> signature(
        d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(length)));
    if (!signature) fail("signing failed");
    std::string rawSignature(64, '\0');
    auto* out = reinterpret_cast<unsigned char*>(rawSignature.data());
    // Each integer is padded on the left to 32 bytes. An r that fits in 31 bytes gets a leading
    // zero, so s still starts at offset 32.
    if (BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), out, 32) != 32 ||
        BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), out + 32, 32) != 32) {
        fail("signing failed");
    }
    return rawSignature;
}

std::string base64url(std::string_view bytes) {
    // EVP_EncodeBlock writes 4 characters per started group of 3 bytes, plus a terminating zero.
    // For 64 bytes that is 88 + 1 = 89; the resize drops the zero, and removing the two padding
    // signs leaves 86.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    std::erase(text, '=');
    return text;
}

}
