#pragma once

// The user's settings, standing in for the platform's user defaults: one settings file per
// application identity, read and written through QSettings. Every call opens the file anew, so a
// value may be used from any thread; QSettings keeps what it read cached per process. A write
// waits until the disk has the file, so once the program runs its windows the GUI thread never
// makes one: it hands its settings to the context's DefaultsWriter.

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
    // As boolOf, integerOf and stringOf read the stored value.
    bool boolValue(const QString& key) const;
    std::int64_t integer(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    QStringList keys() const;

    // Sets and removes the keys in one write of the file, so they land together. For work off the
    // GUI thread: a write on it warns in the category kGuiThreadWriteCategory.
    void write(const Values& values) const;
    // The same write on any thread, for the settings as a run finds them before its windows: the
    // copy of the legacy settings at start-up (and what a test starts from).
    void writeAtStartUp(const Values& values) const;
    static constexpr const char* kGuiThreadWriteCategory = "kestravo.settings.guiThreadWrite";

    // False when absent or not a truth value.
    static bool boolOf(const QVariant& value);
    // 0 when absent or not an integer.
    static std::int64_t integerOf(const QVariant& value);
    static std::optional<QString> stringOf(const QVariant& value);

private:
    QString file_;
};

// Copies, once per user account, the settings kept under the earlier identifier that the current
// settings lack; a setting made under the current identity is never overwritten. Does nothing
// but set its flag when the two are the same file or there is no earlier file. Runs at start-up,
// before anything reads the settings, and writes the file once.
void migrateLegacyDefaults(const UserDefaults& standard, const UserDefaults& legacy);

inline const QString kMigratedLegacyDefaultsKey = QStringLiteral("migratedSettingsFromComKestravoApp");

}
