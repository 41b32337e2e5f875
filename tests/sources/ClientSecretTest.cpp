#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "models/Json.hpp"
#include "sources/AppleAdsKeys.hpp"
#include "sources/ClientSecretJWT.hpp"

using namespace kestravo;

namespace {

struct Pkey {
    EVP_PKEY* key;
    ~Pkey() { EVP_PKEY_free(key); }
};

std::string base64urlDecode(std::string text) {
    for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (text.size() % 4 != 0) text += '=';
    std::string out(text.size(), '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(length) - std::count(text.begin(), text.end(), '='));
    return out;
}

std::vector<std::string> parts(const std::string& jwt) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t dot; (dot = jwt.find('.', start)) != std::string::npos; start = dot + 1) {
        out.push_back(jwt.substr(start, dot - start));
    }
    out.push_back(jwt.substr(start));
    return out;
}

// Checks a raw r ‖ s signature with the public key in PEM form.
bool verifies(const std::string& publicPEM, const std::string& message, const std::string& raw) {
    BIO* bio = BIO_new_mem_buf(publicPEM.data(), static_cast<int>(publicPEM.size()));
    Pkey key{PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr)};
    BIO_free(bio);
    ECDSA_SIG* signature = ECDSA_SIG_new();
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    ECDSA_SIG_set0(signature, BN_bin2bn(bytes, 32, nullptr), BN_bin2bn(bytes + 32, 32, nullptr));
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(signature, &der);
    ECDSA_SIG_free(signature);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool ok = EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key.key) == 1 &&
                    EVP_DigestVerify(context, der, static_cast<std::size_t>(derLength),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(context);
    OPENSSL_free(der);
    return ok;
}

std::string pemOf(EVP_PKEY* key, bool traditional, const char* password = nullptr) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (traditional) {
        PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    } else {
        PEM_write_bio_PrivateKey(bio, key, password ? EVP_aes_128_cbc() : nullptr, nullptr, 0, nullptr,
                                 const_cast<char*>(password));
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return pem;
}

const AppleAdsKeys::KeyPair& keyPair() {
    static const auto pair = AppleAdsKeys::generateKeyPair();
    return pair;
}

AppleAdsCredentials credentials() {
    return {"SEARCHADS.client-1", "SEARCHADS.team-1", "key-1", keyPair().privateKeyPEM, std::nullopt};
}

} // namespace

TEST(ClientSecretJWT, IsAnEs256TokenThatTheUsersPublicKeyVerifies) {
    const auto jwt = ClientSecretJWT::make(credentials(), dateFromUnixSeconds(1'700'000'000.5), 2'592'000);
    EXPECT_EQ(jwt.find_first_of("=+/"), std::string::npos);
    const auto p = parts(jwt);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(json::parse(base64urlDecode(p[0])), (Json{{"alg", "ES256"}, {"kid", "key-1"}, {"typ", "JWT"}}));
    EXPECT_EQ(json::parse(base64urlDecode(p[1])), (Json{{"sub", "SEARCHADS.client-1"},
                                                        {"aud", "https://appleid.apple.com"},
                                                        {"iat", 1'700'000'000},
                                                        {"exp", 1'702'592'000},
                                                        {"iss", "SEARCHADS.team-1"}}));
    const auto signature = base64urlDecode(p[2]);
    ASSERT_EQ(signature.size(), 64u);
    EXPECT_TRUE(verifies(keyPair().publicKeyPEM, p[0] + "." + p[1], signature));
    EXPECT_FALSE(verifies(keyPair().publicKeyPEM, p[0] + "." + p[1] + "x", signature));
}

TEST(ClientSecretJWT, LifetimeIsAtLeastOneSecondAndAtMost180Days) {
    const std::vector<std::pair<double, std::int64_t>> cases{
        {0, 1}, {-50, 1}, {std::nan(""), 1}, {86'400, 86'400}, {31'536'000, 15'552'000}};
    for (const auto& [lifetime, added] : cases) {
        const auto claims = json::parse(
            base64urlDecode(parts(ClientSecretJWT::make(credentials(), dateFromUnixSeconds(1000), lifetime))[1]));
        EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["iat"].get<std::int64_t>(), added) << lifetime;
    }
}

TEST(AppleAdsKeys, ReadsBothPemFormsOfP256KeysOnly) {
    Pkey p256{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")};
    Pkey p384{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384")};
    EXPECT_TRUE(AppleAdsKeys::isValidPrivateKeyPEM(pemOf(p256.key, false)));
    EXPECT_TRUE(AppleAdsKeys::isValidPrivateKeyPEM(pemOf(p256.key, true))); // SEC 1
    EXPECT_FALSE(AppleAdsKeys::isValidPrivateKeyPEM(pemOf(p384.key, false)));
    // A passphrase-protected key is refused without asking for the passphrase.
    EXPECT_FALSE(AppleAdsKeys::isValidPrivateKeyPEM(pemOf(p256.key, false, "secret")));
    EXPECT_FALSE(AppleAdsKeys::isValidPrivateKeyPEM("not a key"));
    EXPECT_FALSE(AppleAdsKeys::isValidPrivateKeyPEM(keyPair().publicKeyPEM));
    EXPECT_THROW(AppleAdsKeys::publicKeyPEM("not a key"), ClientSecretError);
    auto bad = credentials();
    bad.privateKeyPEM = "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    EXPECT_THROW(ClientSecretJWT::make(bad, dateFromUnixSeconds(0), 60), ClientSecretError);
}

TEST(AppleAdsKeys, GeneratedPairsMatchAndHaveACompactPublicKey) {
    const auto pair = AppleAdsKeys::generateKeyPair();
    EXPECT_TRUE(pair.privateKeyPEM.starts_with("-----BEGIN PRIVATE KEY-----"));
    EXPECT_TRUE(pair.publicKeyPEM.starts_with("-----BEGIN PUBLIC KEY-----"));
    EXPECT_EQ(AppleAdsKeys::publicKeyPEM(pair.privateKeyPEM), pair.publicKeyPEM);

    BIO* bio = BIO_new_mem_buf(pair.publicKeyPEM.data(), static_cast<int>(pair.publicKeyPEM.size()));
    Pkey key{PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr)};
    BIO_free(bio);
    unsigned char point[65];
    std::size_t length = 0;
    ASSERT_EQ(EVP_PKEY_get_octet_string_param(key.key, "pub", point, sizeof point, &length), 1);
    BIGNUM* p = nullptr;
    BN_hex2bn(&p, "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
    BIGNUM* y = BN_bin2bn(point + 33, 32, nullptr);
    BIGNUM* other = BN_new();
    BN_sub(other, p, y);
    EXPECT_LE(BN_cmp(y, other), 0);
    BN_free(p);
    BN_free(y);
    BN_free(other);
}

TEST(ClientSecretCache, ReusesASecretWhileMoreThanADayOfItRemains) {
    ClientSecretCache cache;
    const Date start = dateFromUnixSeconds(1'700'000'000);
    const auto first = cache.secret(credentials(), start);
    EXPECT_EQ(cache.secret(credentials(), start), first);
    // 30 days minus 86,401 seconds later one second more than a day remains.
    EXPECT_EQ(cache.secret(credentials(), start + std::chrono::seconds(2'592'000 - 86'401)), first);
    const auto renewed = cache.secret(credentials(), start + std::chrono::seconds(2'592'000 - 86'400));
    EXPECT_NE(renewed, first);
    cache.invalidate();
    EXPECT_NE(cache.secret(credentials(), start + std::chrono::seconds(2'592'000 - 86'400)), renewed);
}

TEST(ClientSecretCache, AFailedSigningKeepsWhatItHad) {
    ClientSecretCache cache;
    const Date start = dateFromUnixSeconds(1'700'000'000);
    const auto first = cache.secret(credentials(), start);
    auto bad = credentials();
    bad.privateKeyPEM = "garbage";
    const Date late = start + std::chrono::seconds(2'592'000);
    EXPECT_THROW(cache.secret(bad, late), ClientSecretError);
    EXPECT_EQ(cache.secret(bad, start), first);
}
