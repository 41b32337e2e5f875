#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace palvenor {

// The family's help links as items at the end of a Help menu, a separator before each link that
// starts a section. They follow the shared identity: a change of the app's name or slug retitles
// and re-addresses them. The object lives with the menu.
class PalvenorHelpMenuItems : public QObject {
    Q_OBJECT

public:
    explicit PalvenorHelpMenuItems(QMenu* menu);

    // The link items, in order (separators left out).
    const QList<QAction*>& linkActions() const { return links_; }

private:
    void refresh();

    QList<QAction*> links_;
};

// Appends the family's commands to a window's Help menu, after the items already there: a
// separator, then the help links.
PalvenorHelpMenuItems* addPalvenorCommands(QMenu* helpMenu);

// The help links as a menu of its own, for an application that builds its menu bar by hand. Its
// items are fixed when it is built.
namespace PalvenorHelpMenu {

// Opens the address an item carries; one for the whole process, since an item does not own
// what it triggers.
class LinkOpener : public QObject {
    Q_OBJECT

public:
    static LinkOpener& shared();

    // Opens the item's address; an item that carries anything else does nothing.
    void open(QAction* item) const;

private:
    LinkOpener() = default;
};

QMenu* makeMenu(const QString& title, QWidget* parent = nullptr);

} // namespace PalvenorHelpMenu

} // namespace palvenor
