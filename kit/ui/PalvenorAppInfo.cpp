/*
 * Holds the application's values in one map, replaced as a whole by each set.
 */
#include "kit/ui/PalvenorAppInfo.hpp"

namespace palvenor {

namespace PalvenorAppInfo {

namespace {

QVariantMap& stored() {
    static QVariantMap values;
    return values;
}

} // namespace

QVariantMap values() { return stored(); }

void setValues(const QVariantMap& values) { stored() = values; }

} // namespace PalvenorAppInfo

std::optional<QString> infoString(const QString& key) {
    const QVariant value = PalvenorAppInfo::values().value(key);
    // toString would also turn a number into text, so the type is checked first; a missing key
    // fails here too.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

} // namespace palvenor
