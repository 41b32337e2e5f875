/*
 * Decodes base64 keys and signatures, and checks Ed25519 signatures with OpenSSL.
 */
#include "kit/updates/UpdateSignature.hpp"

#include <openssl/evp.h>

#include <memory>

namespace palvenor::UpdateSignature {

std::optional<QByteArray> decodeStrictBase64(const QString& text) {
    // The length is checked first because the decoder alone would accept text whose padding is
    // missing. Empty text counts as no value, not as zero bytes.
    if (text.isEmpty() || text.size() % 4 != 0) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

bool verify(QByteArrayView bytes, const QByteArray& signature, const QByteArray& publicKey) {
    // Wrong sizes are refused before any OpenSSL object is created.
    if (signature.size() != signatureSize || publicKey.size() != publicKeySize) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context) return false;
    // Ed25519 signs the message whole: no digest and no streaming.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // OpenSSL returns 1 for a valid signature, 0 for a mismatch and possibly a negative value for
    // other errors, so only an exact 1 may count as valid.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
                            size_t(bytes.size())) == 1;
}

} // namespace palvenor::UpdateSignature
