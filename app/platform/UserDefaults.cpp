/*
 * Reads and writes one settings file in INI format, through a short-lived QSettings made for each
 * call. The typed getters fetch the raw value with object() and pass it to the static converters,
 * which turn a missing or unfit value into false, 0 or none. write() only adds a warning on the
 * GUI thread; writeAtStartUp() does the storing for both.
 */
#include "app/platform/UserDefaults.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QThread>

namespace kestravo {

namespace {

Q_LOGGING_CATEGORY(guiThreadWrites, UserDefaults::kGuiThreadWriteCategory)

QString settingsFile(const QString& organization, const QString& application = {}) {
    // This QSettings serves only to learn the path. With an empty application the file is named by
    // the organization alone, which is how legacy() finds its file.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, organization, application).fileName();
}

bool onGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    // Before an application object exists there is no GUI thread to compare with, so no warning is
    // given.
    return application != nullptr && QThread::currentThread() == application->thread();
}

QStringList keysOf(const UserDefaults::Values& values) {
    QStringList keys;
    for (const auto& entry : values) keys << entry.first;
    return keys;
}

}

UserDefaults UserDefaults::standard() { return UserDefaults(settingsFile(kOrganization, kApplication)); }

UserDefaults UserDefaults::legacy() { return UserDefaults(settingsFile(kLegacyIdentifier)); }

UserDefaults::UserDefaults(QString file) : file_(std::move(file)) {}

bool UserDefaults::exists() const { return QFileInfo::exists(file_); }

bool UserDefaults::contains(const QString& key) const { return QSettings(file_, QSettings::IniFormat).contains(key); }

QVariant UserDefaults::object(const QString& key) const { return QSettings(file_, QSettings::IniFormat).value(key); }

bool UserDefaults::boolValue(const QString& key) const { return boolOf(object(key)); }

std::int64_t UserDefaults::integer(const QString& key) const { return integerOf(object(key)); }

std::optional<QString> UserDefaults::string(const QString& key) const { return stringOf(object(key)); }

bool UserDefaults::boolOf(const QVariant& value) {
    // A value read from the file is text and falls through to parsing: " Yes " and "2" are true,
    // while "0", "off" and "1.5" are false.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes")) return true;
    bool isNumber = false;
    const auto number = text.toLongLong(&isNumber);
    return isNumber && number != 0;
}

std::int64_t UserDefaults::integerOf(const QVariant& value) {
    bool isNumber = false;
    const auto number = value.toString().trimmed().toLongLong(&isNumber);
    // "1.5" or a number beyond 64 bits does not parse and gives 0, just like a missing key.
    return isNumber ? number : 0;
}

std::optional<QString> UserDefaults::stringOf(const QVariant& value) {
    // A missing key arrives as an invalid variant, which keeps it apart from a key stored with
    // empty text.
    if (!value.isValid() || !value.canConvert<QString>()) return std::nullopt;
    return value.toString();
}

QStringList UserDefaults::keys() const { return QSettings(file_, QSettings::IniFormat).allKeys(); }

void UserDefaults::write(const Values& values) const {
    if (onGuiThread()) {
        qCWarning(guiThreadWrites, "%s written on the GUI thread (%s)", qPrintable(file_),
                  qPrintable(keysOf(values).join(QStringLiteral(", "))));
    }
    writeAtStartUp(values);
}

void UserDefaults::writeAtStartUp(const Values& values) const {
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
    // The flag shares one write with the copied values, so a run that stops before that write
    // simply starts the copy again next time.
    UserDefaults::Values copied{{kMigratedLegacyDefaultsKey, true}};
    // Still running under the earlier identity: its settings already are the current ones.
    if (QFileInfo(standard.file()) != QFileInfo(legacy.file()) && legacy.exists()) {
        for (const QString& key : legacy.keys()) {
            // emplace leaves existing entries alone, so a legacy key with the flag's own name
            // cannot replace the true set above.
            if (!standard.contains(key)) copied.emplace(key, legacy.object(key));
        }
    }
    standard.writeAtStartUp(copied);
}

}
