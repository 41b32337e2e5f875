#pragma once

// The application's views as snapshot mode renders them (docs/DEVELOPING.md): every screen adds
// its views here through its feature's register function, and the shell renders the catalog
// when snapshot mode is on.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "kit/ui/PalvenorSnapshot.hpp"

namespace kestravo {

struct SnapshotView {
    QString name;
    palvenor::PalvenorSnapshot::ViewFactory make;
    int width = 800;
    int height = 600;
    std::optional<QString> title;
};

class SnapshotCatalog {
public:
    // Hosts the view as the application's windows do (the application accent as tint).
    void add(SnapshotView view);
    const std::vector<SnapshotView>& views() const { return views_; }

    // Renders the views that pass the options' name filter in light and dark (and once under each
    // theme) into the options' folder. The files that should have been written and were not.
    QStringList render(const palvenor::PalvenorSnapshot::Options& options, const QStringList& themes = {}) const;

private:
    std::vector<SnapshotView> views_;
};

}
