#pragma once

#include <QWidget>

#include "models/StoreMarket.hpp"

namespace palvenor {
class HazelIconButton;
class PalvenorButton;
}

class QMenu;

namespace kestravo {

// The foot of the sidebar: "Add App" (also Ctrl+Shift+N in its window) and the "More" menu with
// the App Store search, new temporary apps per platform and a new folder.
class SidebarFooterView : public QWidget {
    Q_OBJECT

public:
    explicit SidebarFooterView(QWidget* parent = nullptr);

    palvenor::PalvenorButton* addButton() const { return add_; }
    palvenor::HazelIconButton* moreButton() const { return more_; }
    QMenu* moreMenu() const { return menu_; }

Q_SIGNALS:
    void addAppRequested();
    void appSearchRequested();
    void newTemporaryAppRequested(kestravo::StorePlatform platform);
    void newFolderRequested();

private:
    palvenor::PalvenorButton* add_;
    palvenor::HazelIconButton* more_;
    QMenu* menu_;
};

}
