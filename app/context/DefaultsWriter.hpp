#pragma once

// Settings written off the GUI thread: every write of the settings file waits until the disk has
// it, which must not hold the GUI (a change of app writes the selection). The keys of one write
// land together, in one write of the file; a value set while an earlier one waits replaces it,
// so the file ends with the last. What still waits when the writer goes is written then: it goes
// once the jobs are shut down, so that no write of an older value is under way.

#include <QString>
#include <QVariant>

#include <optional>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/MergedWrites.hpp"
#include "app/platform/UserDefaults.hpp"

namespace kestravo {

class DefaultsWriter {
public:
    // No value removes the key.
    using Values = UserDefaults::Values;

    DefaultsWriter(const UserDefaults& defaults, BackgroundJobs& jobs);

    void write(const Values& values) { writes_.write(values); }

private:
    MergedWrites<QString, std::optional<QVariant>> writes_;
};

}
