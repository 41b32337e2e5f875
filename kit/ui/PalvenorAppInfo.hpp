#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace palvenor {

// Stands in for the application's information file: the values it ships about itself, under the
// keys the family's applications have always used. The application sets them once at launch.
namespace PalvenorAppInfo {

inline const QString shortVersionKey = QStringLiteral("CFBundleShortVersionString");
inline const QString buildKey = QStringLiteral("CFBundleVersion");
inline const QString copyrightKey = QStringLiteral("NSHumanReadableCopyright");
// Plain text naming the works of others the application bundles, with their licences; stands in
// for the credits file. The about view offers it when present.
inline const QString acknowledgementsKey = QStringLiteral("PalvenorAcknowledgements");

QVariantMap values();
void setValues(const QVariantMap& values);

} // namespace PalvenorAppInfo

// The value under the key when it is text; nothing otherwise.
std::optional<QString> infoString(const QString& key);

} // namespace palvenor
