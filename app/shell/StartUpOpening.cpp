#include "app/shell/StartUpOpening.hpp"

#include <exception>

#include "store/AppDatabase.hpp"

namespace kestravo {

StartUpOpening StartUpOpening::open(const QString& lockPath, const std::optional<std::filesystem::path>& databaseFile) {
    StartUpOpening opening;
    if (!lockPath.isEmpty()) opening.lock.emplace(lockPath);
    // A copy that runs, or a lock that could not be taken, leaves the database alone.
    if (opening.lock && !opening.lock->isHeld()) return opening;
    try {
        opening.engine = AppEnvironment::makeContainer(databaseFile);
    } catch (const std::exception&) {
        // The program says that no database opened.
    }
    return opening;
}

StartUpOpening StartUpOpening::openUsers() { return open(InstanceLock::defaultPath(), AppDatabase::defaultURL()); }

}
