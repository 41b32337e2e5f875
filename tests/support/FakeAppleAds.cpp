/*
 * Puts three responders on a FakeStore that act out a client-credentials exchange. The token path
 * checks the posted form and the signed client secret in it, then hands out one fixed token; the
 * account list and the report answer only requests that carry that token. The constructor sets up
 * all three routes, and a later onReport call replaces just the report's. Every refusal for a bad
 * secret or token is the same 401 answer.
 */
#include "support/FakeAppleAds.hpp"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

#include "models/Json.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo::testing {

namespace {

// Every grant gives this same token, so a request carrying it passes even if the token path was
// not asked first.
constexpr const char* kGrantedToken = "granted-token";
constexpr const char* kAudience = "https://appleid.apple.com";

// EVP_DecodeBlock reads only the standard alphabet in groups of four, so the two URL-safe
// characters are swapped back and the dropped padding is restored. It returns nothing when the
// decoder rejects the text.
std::optional<std::string> base64urlDecoded(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    while (standard.size() % 4 != 0) standard += '=';
    std::string bytes(standard.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(standard.data()), int(standard.size()));
    if (length < 0) return std::nullopt;
    // The decoder counts padding as zero bytes, so they are cut off here: "QQ" becomes "QQ==",
    // decodes to 3 bytes and loses 2, which leaves "A".
    const auto padding = standard.size() - standard.find_last_not_of('=') - 1;
    bytes.resize(std::size_t(length) - padding);
    return bytes;
}

// An ECDSA P-256 signature given as r ‖ s, checked over the SHA-256 of the input.
bool verifies(const std::string& publicKeyPEM, std::string_view input, const std::string& signature) {
    // P-256 gives r and s as 32 bytes each; the check must stay ahead of the fixed-size reads at
    // raw and raw + 32.
    if (signature.size() != 64) return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new_mem_buf(publicKeyPEM.data(), int(publicKeyPEM.size())),
                                                  BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr),
                                                            EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> sig(ECDSA_SIG_new(), ECDSA_SIG_free);
    const auto* raw = reinterpret_cast<const unsigned char*>(signature.data());
    // ECDSA_SIG_set0 takes ownership of both numbers, so they are freed with sig and must not be
    // freed separately.
    ECDSA_SIG_set0(sig.get(), BN_bin2bn(raw, 32, nullptr), BN_bin2bn(raw + 32, 32, nullptr));
    // EVP_DigestVerify expects the signature in DER form, so the raw pair is encoded again. This
    // first call only measures the length; the second one writes and moves the pointer it is
    // given, hence the separate `out`.
    const int derLength = i2d_ECDSA_SIG(sig.get(), nullptr);
    if (derLength <= 0) return false;
    std::vector<unsigned char> der(static_cast<std::size_t>(derLength));
    unsigned char* out = der.data();
    i2d_ECDSA_SIG(sig.get(), &out);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Both calls return 1 only on success, and an error can be a negative number, so they are
    // compared with 1 rather than tested for being nonzero.
    return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), der.data(), der.size(), reinterpret_cast<const unsigned char*>(input.data()),
                            input.size()) == 1;
}

FakeAnswer unauthorised() { return FakeAnswer::failure(401, R"({"error":"invalid_client"})"); }

}

bool FakeAppleAds::isClientSecretOf(const std::string& jwt, const ApiUser& user) {
    const auto first = jwt.find('.');
    // Without a first dot, first + 1 wraps round to 0 and this search simply starts at the
    // beginning; the check below then rejects the text.
    const auto second = jwt.find('.', first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    const auto header = base64urlDecoded(std::string_view(jwt).substr(0, first));
    const auto claims = base64urlDecoded(std::string_view(jwt).substr(first + 1, second - first - 1));
    const auto signature = base64urlDecoded(std::string_view(jwt).substr(second + 1));
    if (!header || !claims || !signature) return false;
    // With exceptions turned off, text that is not JSON comes back as a discarded value instead of
    // throwing inside the responder.
    const Json head = Json::parse(*header, nullptr, false);
    const Json body = Json::parse(*claims, nullptr, false);
    if (head.is_discarded() || body.is_discarded()) return false;
    // An absent field reads as an empty string. The signature covers the encoded header and claims
    // with the dot between them, exactly as they arrived, so the decoded text must not be passed
    // to verifies.
    return head.value("alg", "") == "ES256" && head.value("kid", "") == user.keyId &&
           body.value("sub", "") == user.clientId && body.value("iss", "") == user.teamId &&
           body.value("aud", "") == kAudience &&
           verifies(user.publicKeyPEM, std::string_view(jwt).substr(0, second), *signature);
}

FakeAppleAds::FakeAppleAds(FakeStore& store, ApiUser user, std::vector<AdAccount> accounts)
    : store_(store), user_(std::move(user)) {
    // The user is copied into the responder, so the token path does not depend on this object's
    // lifetime.
    store_.respond(kTokenPath, [user = user_](const ReceivedRequest& request) {
        // The form reads as a query.
        ReceivedRequest form;
        form.query = request.body;
        // A missing form field reads as empty and so ends in the same 401 as a wrong one.
        const auto field = [&](std::string_view name) { return form.queryValue(name).value_or(""); };
        if (field("grant_type") != "client_credentials" || field("scope") != "searchadsorg" ||
            field("client_id") != user.clientId || !isClientSecretOf(field("client_secret"), user)) {
            return unauthorised();
        }
        return FakeAnswer::ok(formats::tokenAnswer(kGrantedToken));
    });
    // The account list is turned into text once, here; the accounts themselves are not kept, so
    // the answer stays fixed.
    Json acls = Json::array();
    for (const auto& account : accounts) {
        acls.push_back({{"roles", account.roles}, {"adAccount", {{"id", account.id}, {"name", account.name}}}});
    }
    store_.respond(kAclsPath,
                   [this, answer = Json{{"result", {{"acls", acls}}}}.dump()](const ReceivedRequest& request) {
                       return isAuthorised(request) ? FakeAnswer::ok(answer) : unauthorised();
                   });
    onReport([](const ReceivedRequest&) { return FakeAnswer::ok(formats::stpAnswer({})); });
}

// Wraps the given answer in the access checks, so a test's function sees only requests that passed
// them. The token is checked before the account header: a request lacking both gets 401, not 403.
void FakeAppleAds::onReport(std::function<FakeAnswer(const ReceivedRequest&)> answer) {
    store_.respond(kReportPath, [answer = std::move(answer)](const ReceivedRequest& request) {
        if (!isAuthorised(request)) return unauthorised();
        if (!request.headers.has("X-AP-Context")) return FakeAnswer::failure(403, R"({"error":"no ad account"})");
        return answer(request);
    });
}

bool FakeAppleAds::isAuthorised(const ReceivedRequest& request) {
    return request.headers.get("Authorization") == std::string("Bearer ") + kGrantedToken;
}

}
