#pragma once

#include "kit/updates/Appcast.hpp"

#include <QString>

#include <optional>

namespace palvenor {

// One update cycle as its window shows it: a check, then perhaps an update waiting for the user,
// its download and the verified file.
struct UpdateSession {
    enum class Phase {
        // No cycle runs.
        idle,
        checking,
        // A scheduled check found an update; it waits for the user to ask for it.
        available,
        downloading,
        // The update is downloaded, its signature verified, and the file waits in the folder.
        ready,
        upToDate,
        failed,
    };

    Phase phase = Phase::idle;
    bool userInitiated = false;
    // Whether the update window shows this cycle; otherwise the application announces it itself.
    bool presented = false;
    std::optional<AppcastItem> item;
    qint64 received = 0;
    qint64 total = 0;
    // The verified file (ready).
    QString file;
    // What went wrong (failed).
    QString message;

    // A cycle that has ended waits only for its window to be closed.
    bool hasEnded() const { return phase == Phase::ready || phase == Phase::upToDate || phase == Phase::failed; }
    bool operator==(const UpdateSession&) const = default;
};

} // namespace palvenor
