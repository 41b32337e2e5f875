/*
 * Ties menu actions to the updater: triggering one asks for a check, and each changed signal makes
 * it read the updater's state again. Both classes attach the update window first, so a check
 * started from a menu has somewhere to appear, and refresh once on construction to take in the
 * present state.
 */
#include "kit/ui/UpdateCommands.hpp"

#include "kit/ui/UpdateWindow.hpp"

#include <QMenu>

namespace palvenor {

CheckForUpdatesMenuButton::CheckForUpdatesMenuButton(PalvenorUpdater& updater, QObject* parent)
    : QAction(QStringLiteral("Check for Updates…"), parent), updater_(&updater) {
    UpdateWindow::attach(updater);
    connect(this, &QAction::triggered, this, [this] {
        if (updater_) updater_->checkForUpdates();
    });
    connect(&updater, &PalvenorUpdater::changed, this, &CheckForUpdatesMenuButton::refresh);
    refresh();
}

// An updater that has been destroyed leaves the action disabled.
void CheckForUpdatesMenuButton::refresh() { setEnabled(updater_ && updater_->canCheckForUpdates()); }

CheckForUpdatesMenuButton* CheckForUpdatesCommand::addTo(QMenu* menu, QAction* before, PalvenorUpdater& updater) {
    auto* button = new CheckForUpdatesMenuButton(updater, menu);
    menu->insertAction(before, button);
    return button;
}

// This object and both actions are children of the menu and go with it.
UpdateAvailableMenuItems::UpdateAvailableMenuItems(QMenu* menu, QAction* before, PalvenorUpdater& updater)
    : QObject(menu), updater_(&updater), item_(new QAction(menu)), separator_(new QAction(menu)) {
    UpdateWindow::attach(updater);
    separator_->setSeparator(true);
    menu->insertAction(before, item_);
    // Inserted before the same action as the item, and after it, so the separator lands below the
    // item.
    menu->insertAction(before, separator_);
    connect(item_, &QAction::triggered, this, [this] {
        if (updater_) updater_->checkForUpdates();
    });
    connect(&updater, &PalvenorUpdater::changed, this, &UpdateAvailableMenuItems::refresh);
    refresh();
}

void UpdateAvailableMenuItems::refresh() {
    const std::optional<QString> title = updater_ ? updater_->pendingUpdateTitle() : std::nullopt;
    item_->setText(title.value_or(QString()));
    item_->setVisible(title.has_value());
    separator_->setVisible(title.has_value());
}

} // namespace palvenor
