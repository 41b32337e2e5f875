#pragma once

#include <QWidget>

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// Every component of the application's design kit in its typical states, for people to look at
// in light and dark.
class DesignKitGallery : public QWidget {
    Q_OBJECT

public:
    explicit DesignKitGallery(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

void registerDesignSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
