#pragma once

// The user's settings, standing in for the platform's user defaults: one settings file per
// application identity, read and written through QSettings. Every call opens the file anew, so a
// value may be used from any thread; QSettings keeps what it read cached per process.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <map>
#include <optional>

namespace kestravo {

class UserDefaults {
public:
    // Values by key; no value removes the key.
    using Values = std::map<QString, std::optional<QVariant>>;

    // The identity of the program's settings, and of those of its earlier identifier.
    static inline const QString kOrganization = QStringLiteral("Kestravo");
    static inline const QString kApplication = QStringLiteral("Kestravo");
    static inline const QString kLegacyIdentifier = QStringLiteral("com.kestravo.app");

    // The settings of the program ($XDG_CONFIG_HOME/Kestravo/Kestravo.conf).
    static UserDefaults standard();
    // The settings the program kept under its earlier identifier ($XDG_CONFIG_HOME/com.kestravo.app.conf).
    static UserDefaults legacy();

    explicit UserDefaults(QString file);

    const QString& file() const { return file_; }
    bool exists() const;

    bool contains(const QString& key) const;
    QVariant object(const QString& key) const;
    // False when absent or not a truth value.
    bool boolValue(const QString& key) const;
    // 0 when absent or not an integer.
    std::int64_t integer(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    QStringList keys() const;

    void set(const QString& key, const QVariant& value) const;
    void remove(const QString& key) const;
    // Sets and removes the keys in one write of the file, so they land together.
    void write(const Values& values) const;

private:
    QString file_;
};

// Copies, once per user account, the settings kept under the earlier identifier that the current
// settings lack; a setting made under the current identity is never overwritten. Does nothing
// but set its flag when the two are the same file or there is no earlier file.
void migrateLegacyDefaults(const UserDefaults& standard, const UserDefaults& legacy);

inline const QString kMigratedLegacyDefaultsKey = QStringLiteral("migratedSettingsFromComKestravoApp");

}
