#include "app/platform/UserDefaults.hpp"

#include <QFileInfo>
#include <QSettings>

namespace kestravo {

namespace {

QString settingsFile(const QString& organization, const QString& application = {}) {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, organization, application).fileName();
}

}

UserDefaults UserDefaults::standard() { return UserDefaults(settingsFile(kOrganization, kApplication)); }

UserDefaults UserDefaults::legacy() { return UserDefaults(settingsFile(kLegacyIdentifier)); }

UserDefaults::UserDefaults(QString file) : file_(std::move(file)) {}

bool UserDefaults::exists() const { return QFileInfo::exists(file_); }

bool UserDefaults::contains(const QString& key) const { return QSettings(file_, QSettings::IniFormat).contains(key); }

QVariant UserDefaults::object(const QString& key) const { return QSettings(file_, QSettings::IniFormat).value(key); }

bool UserDefaults::boolValue(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes")) return true;
    bool isNumber = false;
    const auto number = text.toLongLong(&isNumber);
    return isNumber && number != 0;
}

std::int64_t UserDefaults::integer(const QString& key) const {
    bool isNumber = false;
    const auto number = object(key).toString().trimmed().toLongLong(&isNumber);
    return isNumber ? number : 0;
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const QVariant value = object(key);
    if (!value.isValid() || !value.canConvert<QString>()) return std::nullopt;
    return value.toString();
}

QStringList UserDefaults::keys() const { return QSettings(file_, QSettings::IniFormat).allKeys(); }

void UserDefaults::set(const QString& key, const QVariant& value) const {
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(key, value);
}

void UserDefaults::remove(const QString& key) const {
    QSettings settings(file_, QSettings::IniFormat);
    settings.remove(key);
}

void UserDefaults::write(const Values& values) const {
    QSettings settings(file_, QSettings::IniFormat);
    for (const auto& [key, value] : values) {
        if (value) {
            settings.setValue(key, *value);
        } else {
            settings.remove(key);
        }
    }
    settings.sync();
}

void migrateLegacyDefaults(const UserDefaults& standard, const UserDefaults& legacy) {
    if (standard.boolValue(kMigratedLegacyDefaultsKey)) return;
    // Still running under the earlier identity: its settings already are the current ones.
    if (QFileInfo(standard.file()) != QFileInfo(legacy.file()) && legacy.exists()) {
        for (const QString& key : legacy.keys()) {
            if (!standard.contains(key)) standard.set(key, legacy.object(key));
        }
    }
    standard.set(kMigratedLegacyDefaultsKey, true);
}

}
