/*
 * Answers an accessibility client's questions about one item, or one header section, of a Qt item
 * view from the live view and model, and carries out the actions it asks for. Both kinds of object
 * hold a guarded view pointer and a position (a persistent index or a section number) that can go
 * stale, so validity is tested at the time of asking. Child numbers come from AccessibleItemGrid
 * and the child objects from the view's own interface. An action runs only if the list of names
 * offered at that moment contains it; it then works through the view's set-up actions, the
 * selection, the model or the view's signals.
 */
#include "app/design/AccessibleItems.hpp"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QStyle>
#include <QTreeView>
#include <QWindow>

#include "kit/ui/HeaderSectionKeys.hpp"

namespace kestravo {

namespace {

// Null as well while the top-level widget has no native window yet.
QWindow* windowOf(const QAbstractItemView* view) { return view ? view->window()->windowHandle() : nullptr; }

QAccessibleInterface* interfaceOf(QAbstractItemView* view) {
    return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
}

// The view's own child at that number, so that a header asked for twice is one object.
QList<QAccessibleInterface*> headerCell(QAbstractItemView* view, AccessibleItemGrid::Kind kind, int section) {
    // A negative number means the view has no such header cell, and the answer is then an empty
    // list.
    const int child = AccessibleItemGrid(*view).childOf(kind, section);
    QAccessibleInterface* cell = child < 0 ? nullptr : interfaceOf(view)->child(child);
    return cell ? QList<QAccessibleInterface*>{cell} : QList<QAccessibleInterface*>{};
}

// What a click does to the selection: the item becomes the current one and, where it can be
// selected, is selected alone, or with a toggle added to or taken from a selection of several, as a
// Ctrl+click does.
void chooseItem(QAbstractItemView& view, const QPersistentModelIndex& index, bool select, bool toggle) {
    QItemSelectionModel* selection = view.selectionModel();
    if (!selection) return;
    // An item that cannot be selected still becomes the current one; NoUpdate leaves the existing
    // selection alone.
    if (!select) {
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    const auto mode = view.selectionMode();
    const bool several = mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
    // With rows 2 and 5 selected in an extended selection, a toggle on 5 leaves 2 selected, while
    // a press on 5 leaves 5 alone. In single selection a toggle also ends in ClearAndSelect, so
    // the item stays selected.
    QItemSelectionModel::SelectionFlags command = several && toggle ? QItemSelectionModel::Toggle
                                                          : QItemSelectionModel::ClearAndSelect;
    // The selection model knows nothing of the view's behaviour, so the flag has to widen the
    // command from one cell to the whole row or column.
    if (view.selectionBehavior() == QAbstractItemView::SelectRows) command |= QItemSelectionModel::Rows;
    if (view.selectionBehavior() == QAbstractItemView::SelectColumns) command |= QItemSelectionModel::Columns;
    // What the selection sets off may reset the model, and the view with it.
    const QPointer<QAbstractItemView> guard(&view);
    selection->setCurrentIndex(index, command);
    if (guard && index.isValid()) view.scrollTo(index);
}

// A partly ticked item counts as not ticked and becomes ticked. The change goes through setData,
// so the model may refuse it.
void flipTick(QAbstractItemModel& model, const QPersistentModelIndex& index) {
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model.setData(index, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
}

// An empty text counts as missing and sends the question to the fallback role; a negative fallback
// role means there is none.
QString headerText(const QAbstractItemModel& model, int section, Qt::Orientation orientation, int role,
                   int fallbackRole) {
    const QString text = model.headerData(section, orientation, role).toString();
    return text.isEmpty() && fallbackRole >= 0 ? model.headerData(section, orientation, fallbackRole).toString() : text;
}

}

// ---- Items ------------------------------------------------------------------------------------

AccessibleItem::AccessibleItem(QAbstractItemView* view, const QModelIndex& index, QAccessible::Role role)
    : view_(view), index_(index), role_(role) {}

// The persistent index turns invalid when its row is removed or the model is reset. Comparing the
// models also catches a view that has since been given another model, for which the old index
// means nothing.
bool AccessibleItem::isValid() const { return view_ && index_.isValid() && index_.model() == view_->model(); }

QWindow* AccessibleItem::window() const { return windowOf(view_); }

QAccessibleInterface* AccessibleItem::parent() const { return interfaceOf(view_); }

QAccessibleInterface* AccessibleItem::child(int index) const {
    QWidget* menu = index == 0 ? openMenu() : nullptr;
    return menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int AccessibleItem::childCount() const { return openMenu() ? 1 : 0; }

// Compares the widgets behind the interfaces. The test for an open menu must come first: items and
// header cells have a null object, which would otherwise equal a null menu and be reported as
// child 0.
int AccessibleItem::indexOfChild(const QAccessibleInterface* child) const {
    QWidget* menu = openMenu();
    return menu && child && child->object() == menu ? 0 : -1;
}

QString AccessibleItem::text(QAccessible::Text kind) const {
    if (!isValid()) return {};
    switch (kind) {
        case QAccessible::Name: {
            const QString spoken = index_.data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? index_.data(Qt::DisplayRole).toString() : spoken;
        }
        case QAccessible::Description: return index_.data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
    }
}

QRect AccessibleItem::rect() const {
    if (!isValid()) return {};
    // visualRect answers in viewport coordinates, so the corner is mapped through the viewport and
    // not the view. With the viewport at (300, 200) on screen, an item at (10, 40) is reported at
    // (310, 240), its size unchanged.
    const QRect area = view_->visualRect(index_);
    return area.isValid() ? QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size()) : QRect();
}

QAccessible::State AccessibleItem::state() const {
    QAccessible::State state;
    if (!isValid()) return state;
    const QRect shown(view_->mapToGlobal(QPoint(0, 0)), view_->size());
    // An item without a rectangle counts as invisible too, since an empty rectangle intersects
    // nothing.
    state.invisible = !view_->isVisible() || !shown.intersects(rect());
    const Qt::ItemFlags flags = index_.flags();
    state.disabled = !(flags & Qt::ItemIsEnabled);
    if (QItemSelectionModel* selection = view_->selectionModel()) {
        state.selected = selection->isSelected(index_);
        // Focused means being the view's current item, whether or not the view itself has the
        // keyboard focus.
        state.focused = selection->currentIndex() == index_;
    }
    if (canTick()) {
        state.checkable = true;
        state.checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    if ((flags & Qt::ItemIsSelectable) && view_->selectionMode() != QAbstractItemView::NoSelection) {
        state.selectable = true;
        state.focusable = true;
        state.multiSelectable = view_->selectionMode() == QAbstractItemView::MultiSelection;
        state.extSelectable = view_->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    if (const auto* tree = qobject_cast<const QTreeView*>(view_)) {
        state.expandable = view_->model()->hasChildren(index_);
        state.expanded = tree->isExpanded(index_);
    }
    state.hasPopup = hasMenu();
    return state;
}

// The caller gets a bare pointer and reads it as the interface it asked for. Each base lies at its
// own offset in the object, so the cast to that base has to happen before the type is lost.
void* AccessibleItem::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool AccessibleItem::isSelected() const {
    return isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(index_);
}

QList<QAccessibleInterface*> AccessibleItem::columnHeaderCells() const {
    return isValid() ? headerCell(view_, AccessibleItemGrid::Kind::columnHeader, columnIndex())
                     : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> AccessibleItem::rowHeaderCells() const {
    return isValid() ? headerCell(view_, AccessibleItemGrid::Kind::rowHeader, rowIndex())
                     : QList<QAccessibleInterface*>{};
}

int AccessibleItem::columnIndex() const {
    if (!isValid()) return -1;
    // A list shows one column of its model.
    return qobject_cast<const QListView*>(view_) ? 0 : index_.column();
}

// The grid's row is also what rowHeaderCells looks its header up by. The index's own row would not
// do in a tree, where it starts again at 0 under each parent.
int AccessibleItem::rowIndex() const { return isValid() ? AccessibleItemGrid(*view_).row(index_) : -1; }

// ---- What an item does ------------------------------------------------------------------------

bool AccessibleItem::canTick() const {
    // Both tests are needed: the items of Qt's list, table and tree widgets carry the flag by
    // default, yet show no tick box until they hold a check state. Like canChoose, this expects a
    // caller that has already found the item valid.
    return (index_.flags() & Qt::ItemIsUserCheckable) && index_.data(Qt::CheckStateRole).isValid();
}

// A press action makes a selectable item choosable even where the view's selection mode is
// NoSelection.
bool AccessibleItem::canChoose() const {
    const AccessibleItemView::Actions* actions = accessibleItemActions(*view_);
    return (index_.flags() & Qt::ItemIsSelectable) &&
           ((actions && actions->press) || view_->selectionMode() != QAbstractItemView::NoSelection);
}

// A view set up with a menu of its own says which items have one; any other view whose right click
// asks for a menu offers it on every item.
bool AccessibleItem::hasMenu() const {
    if (!isValid()) return false;
    const AccessibleItemView::Actions* actions = accessibleItemActions(*view_);
    // A view that gives showMenu without hasMenu offers the menu on no item.
    if (actions && actions->showMenu) return actions->hasMenu && actions->hasMenu(index_);
    return view_->contextMenuPolicy() == Qt::CustomContextMenu;
}

// As a right click: the item becomes the current one, selected unless it already was, and the view
// asks for its menu there.
void AccessibleItem::showMenu() {
    const AccessibleItemView::Actions* actions = accessibleItemActions(*view_);
    if (actions && actions->showMenu) {
        actions->showMenu(index_);
        return;
    }
    // Local copies, because selecting the item can set off code that destroys this object; after
    // chooseItem no member is touched.
    const QPointer<QAbstractItemView> view = view_;
    const QPersistentModelIndex index = index_;
    // Selecting again would clear the others: with rows 2 and 5 selected, a menu asked for on 5
    // keeps both, while one asked for on 7 first selects 7 alone.
    chooseItem(*view, index, canChoose() && !isSelected(), false);
    // The signal's position is in viewport coordinates, as visualRect gives it, so it needs no
    // mapping.
    if (view && index.isValid()) Q_EMIT view->customContextMenuRequested(view->visualRect(index).center());
}

// Reached from child and childCount without a validity check, so it tests the view and the index
// itself and gives null when either is gone.
QWidget* AccessibleItem::openMenu() const {
    const AccessibleItemView::Actions* actions = view_ ? accessibleItemActions(*view_) : nullptr;
    return actions && actions->openMenu && isValid() ? actions->openMenu(index_) : nullptr;
}

// Any item a click reaches can be pressed; one a click ticks or selects can be toggled too.
QStringList AccessibleItem::actionNames() const {
    if (!isValid() || !view_->isEnabled() || !(index_.flags() & Qt::ItemIsEnabled)) return {};
    QStringList names{pressAction()};
    if (canTick() || canChoose()) names << toggleAction();
    if (hasMenu()) names << showMenuAction();
    return names;
}

void AccessibleItem::doAction(const QString& action) {
    // The names are worked out afresh, so an action offered earlier is ignored once the item is
    // gone, disabled or no longer able to do it. Passing this test also proves the view and index
    // valid for everything below.
    if (!actionNames().contains(action)) return;
    if (action == showMenuAction()) {
        showMenu();
        return;
    }
    const AccessibleItemView::Actions* actions = accessibleItemActions(*view_);
    const bool tick = canTick();
    const bool choose = canChoose();
    // The tick goes before the view's own press: a tickable item in a view with a press action
    // still flips its tick. For other items, press and toggle both run that action, and nothing of
    // this object is used afterwards, since the action may destroy it.
    if (!tick && choose && actions && actions->press) {
        actions->press(index_);
        return;
    }
    // What each step sets off may reset the model, and this item with it.
    const QPointer<QAbstractItemView> view = view_;
    const QPersistentModelIndex index = index_;
    if (tick) {
        // A click on the tick ticks and leaves the current item and the selection as they were.
        flipTick(*view->model(), index);
        if (view && index.isValid()) Q_EMIT view->clicked(index);
        return;
    }
    // For an item that can be neither ticked nor chosen, choose is false, so only the current item
    // moves before the click is told.
    chooseItem(*view, index, choose, action == toggleAction());
    announceClick(view, index);
}

// Static, so that it can finish after the item itself is destroyed. View and index are tested
// again before each signal, as whatever listens to the one before may have deleted the view or
// removed the row.
void AccessibleItem::announceClick(const QPointer<QAbstractItemView>& view, const QPersistentModelIndex& index) {
    if (view && index.isValid()) Q_EMIT view->pressed(index);
    if (view && index.isValid()) Q_EMIT view->clicked(index);
    if (view && index.isValid() && view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, view)) {
        Q_EMIT view->activated(index);
    }
}

// ---- Headers ----------------------------------------------------------------------------------

AccessibleHeaderCell::AccessibleHeaderCell(QAbstractItemView* view, AccessibleItemGrid::Kind kind, int section)
    : view_(view), kind_(kind), section_(section) {}

// A section is only a number and does not follow its column: after an insertion before it, the
// cell stands for whichever section now has that number. It is invalid once the grid has no child
// for it.
bool AccessibleHeaderCell::isValid() const {
    return view_ && view_->model() && AccessibleItemGrid(*view_).childOf(kind_, section_) >= 0;
}

QWindow* AccessibleHeaderCell::window() const { return windowOf(view_); }

QAccessibleInterface* AccessibleHeaderCell::parent() const { return interfaceOf(view_); }

// The corner counts as horizontal and so answers with the column header. Callers must allow for
// null.
QHeaderView* AccessibleHeaderCell::header() const {
    if (!view_) return nullptr;
    const AccessibleItemGrid grid(*view_);
    return orientation() == Qt::Vertical ? grid.rowHeader() : grid.columnHeader();
}

QString AccessibleHeaderCell::text(QAccessible::Text kind) const {
    if (!isValid() || kind_ == AccessibleItemGrid::Kind::corner) return {};
    const QAbstractItemModel& model = *view_->model();
    switch (kind) {
        case QAccessible::Name: return headerText(model, section_, orientation(), Qt::AccessibleTextRole, Qt::DisplayRole);
        case QAccessible::Description:
            return headerText(model, section_, orientation(), Qt::AccessibleDescriptionRole, -1);
        default: return {};
    }
}

QRect AccessibleHeaderCell::rect() const {
    QHeaderView* sections = header();
    if (!isValid() || !sections || kind_ == AccessibleItemGrid::Kind::corner || !sections->isVisible()) return {};
    // Position and size are looked up by the section's logical number, so they stay right when
    // sections have been moved, and the position takes scrolling into account. In a vertical
    // header 30 wide, a section starting at 48 with length 24 gives the area (0, 48, 30, 24).
    const int start = sections->sectionViewportPosition(section_);
    const int length = sections->sectionSize(section_);
    const QRect area = orientation() == Qt::Horizontal ? QRect(start, 0, length, sections->height())
                                                       : QRect(0, start, sections->width(), length);
    return QRect(sections->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::Role AccessibleHeaderCell::role() const {
    switch (kind_) {
        case AccessibleItemGrid::Kind::corner: return QAccessible::Pane;
        case AccessibleItemGrid::Kind::rowHeader: return QAccessible::RowHeader;
        default: return QAccessible::ColumnHeader;
    }
}

QAccessible::State AccessibleHeaderCell::state() const {
    QAccessible::State state;
    QHeaderView* sections = header();
    state.invisible = !sections || !sections->isVisible();
    state.disabled = sections && !sections->isEnabled();
    // Only a header that can be reached with Tab has focusable sections; one that takes focus by
    // click alone does not pass. The header widget holds the keyboard focus as a whole, so its
    // current section decides which cell reports it.
    if (sections && kind_ != AccessibleItemGrid::Kind::corner && (sections->focusPolicy() & Qt::TabFocus)) {
        state.focusable = true;
        state.focused = sections->hasFocus() && palvenor::HeaderSectionKeys::currentSection(sections) == section_;
    }
    return state;
}

void* AccessibleHeaderCell::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList AccessibleHeaderCell::actionNames() const {
    QHeaderView* sections = header();
    const bool clickable = isValid() && sections && kind_ != AccessibleItemGrid::Kind::corner &&
                           sections->isEnabled() && sections->sectionsClickable() && !sections->isSectionHidden(section_);
    return clickable ? QStringList{pressAction()} : QStringList{};
}

// An offered press implies that the header exists and the section is shown, so header() cannot be
// null here.
void AccessibleHeaderCell::doAction(const QString& action) {
    if (actionNames().contains(action)) palvenor::HeaderSectionKeys::press(header(), section_);
}

}
