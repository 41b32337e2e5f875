#pragma once

#include "kit/updates/PalvenorUpdater.hpp"

#include <QAction>
#include <QPointer>

class QMenu;

namespace palvenor {

// "Check for Updates…": asks the updater for a check, and is disabled while it cannot check.
class CheckForUpdatesMenuButton : public QAction {
    Q_OBJECT

public:
    explicit CheckForUpdatesMenuButton(PalvenorUpdater& updater = PalvenorUpdater::shared(), QObject* parent = nullptr);

private:
    void refresh();

    QPointer<PalvenorUpdater> updater_;
};

// The update command of an application's menus: one CheckForUpdatesMenuButton, placed where the
// application puts it (before `before`, or at the end).
namespace CheckForUpdatesCommand {
CheckForUpdatesMenuButton* addTo(QMenu* menu, QAction* before = nullptr,
                                 PalvenorUpdater& updater = PalvenorUpdater::shared());
} // namespace CheckForUpdatesCommand

// For an application that announces updates itself: while an update is pending, a menu item
// titled for it that asks for it, followed by a separator; nothing otherwise.
class UpdateAvailableMenuItems : public QObject {
    Q_OBJECT

public:
    // The items go into the menu before `before`, or at its end.
    UpdateAvailableMenuItems(QMenu* menu, QAction* before = nullptr,
                             PalvenorUpdater& updater = PalvenorUpdater::shared());

    static QString title(const QString& version) { return updateAvailableTitle(version); }

    QAction* item() const { return item_; }
    QAction* separator() const { return separator_; }

private:
    void refresh();

    QPointer<PalvenorUpdater> updater_;
    QAction* item_;
    QAction* separator_;
};

} // namespace palvenor
