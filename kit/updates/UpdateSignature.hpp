#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace palvenor::UpdateSignature {

inline constexpr qsizetype publicKeySize = 32;
inline constexpr qsizetype signatureSize = 64;

// Strict base64: a length that is a multiple of four, only the alphabet inside and "=" padding
// only at the end. None otherwise.
std::optional<QByteArray> decodeStrictBase64(const QString& text);

// Whether the Ed25519 signature is valid for exactly these bytes under the raw public key.
bool verify(QByteArrayView bytes, const QByteArray& signature, const QByteArray& publicKey);

} // namespace palvenor::UpdateSignature
