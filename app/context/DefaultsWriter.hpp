#pragma once

// Settings written off the GUI thread: every write of the settings file waits until the disk has
// it, which must not hold the GUI (a change of app writes the selection). Values wait in one place
// and a job writes them; a value set while an earlier one waits replaces it, so the file ends with
// the last. What still waits when the writer goes is written then.

#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/platform/UserDefaults.hpp"

namespace kestravo {

class DefaultsWriter {
public:
    // No value removes the key.
    using Values = std::map<QString, std::optional<QVariant>>;

    DefaultsWriter(UserDefaults defaults, BackgroundJobs& jobs);
    // Once the jobs are shut down, so that no write of an older value is under way.
    ~DefaultsWriter();
    DefaultsWriter(const DefaultsWriter&) = delete;
    DefaultsWriter& operator=(const DefaultsWriter&) = delete;

    void write(const Values& values);

private:
    struct Waiting {
        std::mutex mutex;
        Values values;
        bool writing = false;
    };
    // Writes until nothing waits.
    static void drain(const UserDefaults& defaults, Waiting& waiting);

    UserDefaults defaults_;
    BackgroundJobs& jobs_;
    std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
};

}
