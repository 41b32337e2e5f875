#include "app/context/DefaultsWriter.hpp"

namespace kestravo {

DefaultsWriter::DefaultsWriter(UserDefaults defaults, BackgroundJobs& jobs)
    : defaults_(std::move(defaults)), jobs_(jobs) {}

DefaultsWriter::~DefaultsWriter() { drain(defaults_, *waiting_); }

void DefaultsWriter::write(const Values& values) {
    {
        std::lock_guard lock(waiting_->mutex);
        for (const auto& [key, value] : values) waiting_->values.insert_or_assign(key, value);
        if (waiting_->writing) return;
        waiting_->writing = true;
    }
    jobs_.run([defaults = defaults_, waiting = waiting_] { drain(defaults, *waiting); });
}

void DefaultsWriter::drain(const UserDefaults& defaults, Waiting& waiting) {
    for (;;) {
        Values values;
        {
            std::lock_guard lock(waiting.mutex);
            if (waiting.values.empty()) {
                waiting.writing = false;
                return;
            }
            values.swap(waiting.values);
        }
        for (const auto& [key, value] : values) {
            if (value) {
                defaults.set(key, *value);
            } else {
                defaults.remove(key);
            }
        }
    }
}

}
