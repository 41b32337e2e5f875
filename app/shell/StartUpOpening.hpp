#pragma once

// What a start opens before it shows anything, in this order: the lock that keeps one running
// program per user, then, only when this start holds it, the user's database (else one in memory).
// It needs no application object, so the program opens it while that is made.

#include <QString>

#include <filesystem>
#include <optional>

#include "app/shell/AppEnvironment.hpp"
#include "app/shell/InstanceLock.hpp"

namespace kestravo {

struct StartUpOpening {
    // None without a data folder.
    std::optional<InstanceLock> lock;
    // None when another copy holds the lock, the lock failed, or no database could be opened.
    std::optional<OpenedEngine> engine;

    // The lock at `lockPath` (none when empty) and the database `databaseFile`, as
    // AppEnvironment::makeContainer opens it.
    static StartUpOpening open(const QString& lockPath, const std::optional<std::filesystem::path>& databaseFile);
    // The user's own.
    static StartUpOpening openUsers();
};

}
