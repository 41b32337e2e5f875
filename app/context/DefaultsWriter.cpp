#include "app/context/DefaultsWriter.hpp"

namespace kestravo {

DefaultsWriter::DefaultsWriter(const UserDefaults& defaults, BackgroundJobs& jobs)
    : writes_(jobs, [defaults](const Values& values) { defaults.write(values); }) {}
}
