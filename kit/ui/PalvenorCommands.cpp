/*
 * Fills a Help menu with link items and opens a link when its item is triggered. Each item carries
 * its address as action data, and the opener reads that data at the moment of the click. A change
 * of identity therefore only has to rewrite an item's text and data, and its connection stays as
 * it is. A menu built by makeMenu gets the same items but no object that refreshes them.
 */
#include "kit/ui/PalvenorCommands.hpp"

#include "kit/ui/PalvenorAppIdentity.hpp"
#include "kit/ui/PalvenorHelpLink.hpp"
#include "kit/ui/PalvenorMenuText.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"

#include <QAction>
#include <QMenu>

namespace palvenor {

namespace {

QList<PalvenorHelpLink> currentLinks() {
    const PalvenorAppIdentity identity = PalvenorAppIdentity::shared();
    return PalvenorHelpLink::standardLinks(identity.appID, identity.appName);
}

void show(QAction* action, const PalvenorHelpLink& link) {
    action->setText(menuText(link.title));
    action->setData(link.url);
}

QList<QAction*> addLinks(QMenu* menu, const QList<PalvenorHelpLink>& links) {
    QList<QAction*> actions;
    for (const PalvenorHelpLink& link : links) {
        if (link.startsSection) menu->addSeparator();
        QAction* action = menu->addAction(QString());
        show(action, link);
        // The action is also the context object, so the connection ends with it and the captured
        // pointer cannot dangle.
        QObject::connect(action, &QAction::triggered, action,
                         [action] { PalvenorHelpMenu::LinkOpener::shared().open(action); });
        actions << action;
    }
    return actions;
}

} // namespace

PalvenorHelpMenuItems::PalvenorHelpMenuItems(QMenu* menu) : QObject(menu) {
    links_ = addLinks(menu, currentLinks());
    connect(&PalvenorAppIdentityStore::instance(), &PalvenorAppIdentityStore::identityChanged, this,
            &PalvenorHelpMenuItems::refresh);
}

void PalvenorHelpMenuItems::refresh() {
    // The standard links keep their number and order; only titles and addresses change.
    const QList<PalvenorHelpLink> links = currentLinks();
    // Items and links are paired by position, and the shorter list ends the loop.
    for (qsizetype i = 0; i < links_.size() && i < links.size(); ++i) show(links_[i], links[i]);
}

PalvenorHelpMenuItems* addPalvenorCommands(QMenu* helpMenu) {
    helpMenu->addSeparator();
    // The menu is the parent and deletes the returned object, so a caller must not keep it longer.
    return new PalvenorHelpMenuItems(helpMenu);
}

namespace PalvenorHelpMenu {

LinkOpener& LinkOpener::shared() {
    static LinkOpener opener;
    return opener;
}

void LinkOpener::open(QAction* item) const {
    // A null item, or data of another type such as a string, is ignored.
    if (!item || item->data().typeId() != QMetaType::QUrl) return;
    PalvenorWorkspace::open(item->data().toUrl());
}

QMenu* makeMenu(const QString& title, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    addLinks(menu, currentLinks());
    return menu;
}

} // namespace PalvenorHelpMenu

} // namespace palvenor
