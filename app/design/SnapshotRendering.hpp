#pragma once

// Snapshot mode for the application (docs/DEVELOPING.md): every screen adds its views to the
// kit's registry through its feature's register function, and the shell renders them when the
// mode is on.

#include <QLayout>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "kit/ui/PalvenorSnapshot.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {
class BackgroundJobs;
class SecretStore;
}

namespace kestravo {

// Renders the views that pass the options' name filter in light and dark (and once under each
// theme) into the options' folder. The files that should have been written and were not.
QStringList renderSnapshots(const palvenor::PalvenorSnapshotRegistry& views,
                            const palvenor::PalvenorSnapshot::Options& options, const QStringList& themes = {});

// A widget to hold a snapshot view and its models, laid out edge to edge.
QWidget* snapshotHost();
// A secret store that holds nothing: snapshot mode never reads or writes the user's secrets.
std::shared_ptr<SecretStore> snapshotSecrets();
// For a snapshot view's models: background jobs that end with `owner`.
BackgroundJobs& snapshotJobs(QObject* owner);

}
