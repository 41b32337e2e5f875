#pragma once

// Every settings write of the GUI thread. A write of the settings file waits until the disk has
// it, which must not hold the GUI (a change of app writes the selection, a field writes at every
// keystroke), so the values go to the file off the GUI thread, gathered for a while: the keys
// typed into a field land in one write of the file, and a value set while an earlier one waits
// replaces it, so the file ends with the last. Reads see every value handed over at once, written
// yet or not. What still waits when the writer goes (at quit) is written then: it goes once the
// jobs are shut down, so that no write of an older value is under way. GUI thread only.

#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/MergedWrites.hpp"
#include "app/platform/UserDefaults.hpp"

namespace kestravo {

class DefaultsWriter {
public:
    // No value removes the key.
    using Values = UserDefaults::Values;

    // How long changes are gathered, from the first one, before they are written together.
    static constexpr std::chrono::milliseconds kGather{1000};

    // `gather` zero: until the turn of the event loop is over.
    DefaultsWriter(UserDefaults defaults, BackgroundJobs& jobs, std::chrono::milliseconds gather = kGather);

    // As UserDefaults reads them, with what was handed over in place of what the file holds.
    bool contains(const QString& key) const { return object(key).isValid(); }
    QVariant object(const QString& key) const;
    bool boolValue(const QString& key) const { return UserDefaults::boolOf(object(key)); }
    std::int64_t integer(const QString& key) const { return UserDefaults::integerOf(object(key)); }
    std::optional<QString> string(const QString& key) const { return UserDefaults::stringOf(object(key)); }

    void write(const Values& values);
    void set(const QString& key, const QVariant& value) { write({{key, value}}); }

    // The settings file, for work off the GUI thread.
    const UserDefaults& file() const { return defaults_; }
    // Everything handed over is in the file.
    bool settled() const { return writes_.settled(); }

private:
    UserDefaults defaults_;
    // The last value handed over for each key.
    Values handedOver_;
    MergedWrites<QString, std::optional<QVariant>> writes_;
};

}
