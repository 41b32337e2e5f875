#pragma once

// An item view (list, table or tree) as assistive technology meets it, with items that do what a
// click on them does. Qt's own interface numbers a tree's rows one way and selects another
// (toggling the n-th row of a folder selects the n-th row of the whole tree), offers a toggle that
// does nothing where nothing can be selected, and lets an item neither tick nor open a menu. A view
// set up here keeps Qt's shape (roles, the children in the order Qt's views name in their events,
// the table interface and its headers) with items of our own:
// - an item that can be ticked toggles its tick on a press or a toggle;
// - any other item that can be chosen is chosen: the view's press if it gives one, else the item is
//   selected, as a click selects it; an item that can be neither is pressed alone;
// - apart from the view's own press, an item's press is told as a click is (it becomes the current
//   item, and the view says pressed and clicked), so that whatever hangs on the click happens too;
// - an item with a context menu offers ShowMenu, and the menu, while open, is the item's child; a
//   view not set up with one offers it wherever its right click asks for a menu.
// Every item view of the application is one, set up or not; a combo box's pop-up list chooses its
// entry, as a click does.

#include <QModelIndex>

#include <functional>

class QAbstractItemView;
class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

namespace kestravo::AccessibleItemView {

struct Actions {
    // What a click on a choosable item does, in place of selecting it.
    std::function<void(const QModelIndex&)> press;
    // Whether the item has a context menu, opening it, and the menu open for it (none: closed).
    std::function<bool(const QModelIndex&)> hasMenu;
    std::function<void(const QModelIndex&)> showMenu;
    std::function<QWidget*(const QModelIndex&)> openMenu;
};

// Gives the view the interface above with these actions, whenever it is called.
void setUp(QAbstractItemView* view, Actions actions = {});

// Makes the interface of every item view ours; the application does it before its first window.
void install();
// The factory install() installs: the interface for an item view, none for anything else.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object);

}
