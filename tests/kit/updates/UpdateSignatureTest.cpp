/*
 * Checks strict base64 decoding and Ed25519 verification with fresh keys; the signing helper
 * returns base64, so the second test also depends on the decoder.
 */
#include "kit/updates/UpdateSignature.hpp"

#include "UpdateTestSupport.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

TEST(UpdateSignatureTest, Base64MustBeStrict) {
    EXPECT_EQ(UpdateSignature::decodeStrictBase64("YWJjZA=="), QByteArray("abcd"));
    EXPECT_EQ(UpdateSignature::decodeStrictBase64("YWJj"), QByteArray("abc"));
    // Refused are missing, surplus or inner padding, blanks and line breaks, characters outside
    // the alphabet, and the empty text.
    for (const char* text : {"", "YWJjZA", "YWJj\nZA==", "YW Jj", "YWJj====", "YQ==YQ==", "YWJ*", "YWJjZA=\n"}) {
        EXPECT_FALSE(UpdateSignature::decodeStrictBase64(QString::fromLatin1(text))) << text;
    }
}

TEST(UpdateSignatureTest, AcceptsOnlyTheSignatureOfTheseBytesUnderThisKey) {
    testing::TestKey key;
    testing::TestKey other;
    const QByteArray bytes("an update archive");
    const QByteArray signature = *UpdateSignature::decodeStrictBase64(key.sign(bytes));
    EXPECT_TRUE(UpdateSignature::verify(bytes, signature, key.publicKey()));

    QByteArray flipped = bytes;
    // One changed bit leaves the length as it was, so only the signature check can notice it.
    flipped[3] = char(flipped[3] ^ 0x01);
    EXPECT_FALSE(UpdateSignature::verify(flipped, signature, key.publicKey()));
    EXPECT_FALSE(UpdateSignature::verify(bytes, signature, other.publicKey()));
    // A signature has 64 bytes and a public key 32; one byte less must give false.
    EXPECT_FALSE(UpdateSignature::verify(bytes, signature.left(63), key.publicKey()));
    EXPECT_FALSE(UpdateSignature::verify(bytes, signature, key.publicKey().left(31)));
}

} // namespace
} // namespace palvenor
