/*
 * Sends settings to the file through a gathering writer while a map of the values handed over
 * answers reads in the meantime.
 */
#include "app/context/DefaultsWriter.hpp"

namespace kestravo {

DefaultsWriter::DefaultsWriter(UserDefaults defaults, BackgroundJobs& jobs, std::chrono::milliseconds gather)
    : defaults_(std::move(defaults)),
      writes_(jobs, [file = defaults_](const Values& values) { file.write(values); }, gather) {}

QVariant DefaultsWriter::object(const QString& key) const {
    // A removed key is in the map with no value, so it reads as invalid even while the file still
    // holds it.
    const auto given = handedOver_.find(key);
    if (given == handedOver_.end()) return defaults_.object(key);
    return given->second.value_or(QVariant());
}

void DefaultsWriter::write(const Values& values) {
    // Remembered before the write is queued, so a read right after sees it.
    for (const auto& [key, value] : values) handedOver_.insert_or_assign(key, value);
    writes_.write(values);
}

}
