#pragma once

#include "kit/ui/PalvenorSnapshot.hpp"

#include <QList>
#include <QString>

namespace palvenor {

// A view that snapshot mode renders, by name, at a fixed size.
struct PalvenorSnapshotView {
    QString name;
    PalvenorSnapshot::ViewFactory make;
    int width = 0;
    int height = 0;
};

// The views a program renders in snapshot mode. Each is hosted as a family application hosts its
// windows: its accent follows the theme in force, and is the system accent where the theme sets
// none.
class PalvenorSnapshotRegistry {
public:
    void add(PalvenorSnapshotView view);
    const QList<PalvenorSnapshotView>& views() const { return views_; }

    // The kit's own views: the design-system catalog, the about view, the onboarding pages, the
    // update settings section and the update window.
    static PalvenorSnapshotRegistry kit();

private:
    QList<PalvenorSnapshotView> views_;
};

} // namespace palvenor
