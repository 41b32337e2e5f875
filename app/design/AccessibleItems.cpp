#include "app/design/AccessibleItems.hpp"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QWindow>

namespace kestravo {

namespace {

QWindow* windowOf(const QAbstractItemView* view) { return view ? view->window()->windowHandle() : nullptr; }

QAccessibleInterface* interfaceOf(QAbstractItemView* view) {
    return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
}

// The view's own child at that number, so that a header asked for twice is one object.
QList<QAccessibleInterface*> headerCell(QAbstractItemView* view, AccessibleItemGrid::Kind kind, int section) {
    const int child = AccessibleItemGrid(*view).childOf(kind, section);
    QAccessibleInterface* cell = child < 0 ? nullptr : interfaceOf(view)->child(child);
    return cell ? QList<QAccessibleInterface*>{cell} : QList<QAccessibleInterface*>{};
}

QString headerText(const QAbstractItemModel& model, int section, Qt::Orientation orientation, int role,
                   int fallbackRole) {
    const QString text = model.headerData(section, orientation, role).toString();
    return text.isEmpty() && fallbackRole >= 0 ? model.headerData(section, orientation, fallbackRole).toString() : text;
}

}

// ---- Items ------------------------------------------------------------------------------------

AccessibleItem::AccessibleItem(QAbstractItemView* view, const QModelIndex& index, QAccessible::Role role)
    : view_(view), index_(index), role_(role) {}

bool AccessibleItem::isValid() const { return view_ && index_.isValid() && index_.model() == view_->model(); }

QWindow* AccessibleItem::window() const { return windowOf(view_); }

QAccessibleInterface* AccessibleItem::parent() const { return interfaceOf(view_); }

QAccessibleInterface* AccessibleItem::child(int index) const {
    QWidget* menu = index == 0 ? openMenu() : nullptr;
    return menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int AccessibleItem::childCount() const { return openMenu() ? 1 : 0; }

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
    const QRect area = view_->visualRect(index_);
    return area.isValid() ? QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size()) : QRect();
}

QAccessible::State AccessibleItem::state() const {
    QAccessible::State state;
    if (!isValid()) return state;
    const QRect shown(view_->mapToGlobal(QPoint(0, 0)), view_->size());
    state.invisible = !view_->isVisible() || !shown.intersects(rect());
    const Qt::ItemFlags flags = index_.flags();
    state.disabled = !(flags & Qt::ItemIsEnabled);
    if (QItemSelectionModel* selection = view_->selectionModel()) {
        state.selected = selection->isSelected(index_);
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

int AccessibleItem::rowIndex() const { return isValid() ? AccessibleItemGrid(*view_).row(index_) : -1; }

// ---- What an item does ------------------------------------------------------------------------

bool AccessibleItem::canTick() const {
    return (index_.flags() & Qt::ItemIsUserCheckable) && index_.data(Qt::CheckStateRole).isValid();
}

bool AccessibleItem::canChoose() const {
    const AccessibleItemView::Actions* actions = accessibleItemActions(*view_);
    return (index_.flags() & Qt::ItemIsSelectable) &&
           ((actions && actions->press) || view_->selectionMode() != QAbstractItemView::NoSelection);
}

bool AccessibleItem::hasMenu() const {
    const AccessibleItemView::Actions* actions = view_ ? accessibleItemActions(*view_) : nullptr;
    return actions && actions->hasMenu && actions->showMenu && isValid() && actions->hasMenu(index_);
}

QWidget* AccessibleItem::openMenu() const {
    const AccessibleItemView::Actions* actions = view_ ? accessibleItemActions(*view_) : nullptr;
    return actions && actions->openMenu && isValid() ? actions->openMenu(index_) : nullptr;
}

QStringList AccessibleItem::actionNames() const {
    if (!isValid() || !view_->isEnabled() || !(index_.flags() & Qt::ItemIsEnabled)) return {};
    QStringList names;
    if (canTick() || canChoose()) names << pressAction() << toggleAction();
    if (hasMenu()) names << showMenuAction();
    return names;
}

void AccessibleItem::doAction(const QString& action) {
    if (!actionNames().contains(action)) return;
    const QModelIndex index = index_;
    const AccessibleItemView::Actions* actions = accessibleItemActions(*view_);
    if (action == showMenuAction()) {
        actions->showMenu(index);
    } else if (canTick()) {
        flipTick();
    } else if (actions && actions->press) {
        actions->press(index);
    } else {
        select();
    }
}

void AccessibleItem::select() {
    QItemSelectionModel* selection = view_->selectionModel();
    if (!selection) return;
    const auto mode = view_->selectionMode();
    const bool several = mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
    QItemSelectionModel::SelectionFlags command = several ? QItemSelectionModel::Toggle
                                                          : QItemSelectionModel::ClearAndSelect;
    if (view_->selectionBehavior() == QAbstractItemView::SelectRows) command |= QItemSelectionModel::Rows;
    if (view_->selectionBehavior() == QAbstractItemView::SelectColumns) command |= QItemSelectionModel::Columns;
    // What the selection sets off may reset the model, and this item with it.
    const QPointer<QAbstractItemView> view = view_;
    const QPersistentModelIndex index = index_;
    selection->setCurrentIndex(index, command);
    if (view && index.isValid()) view->scrollTo(index);
}

void AccessibleItem::flipTick() {
    const bool ticked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    view_->model()->setData(index_, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
}

// ---- Headers ----------------------------------------------------------------------------------

AccessibleHeaderCell::AccessibleHeaderCell(QAbstractItemView* view, AccessibleItemGrid::Kind kind, int section)
    : view_(view), kind_(kind), section_(section) {}

bool AccessibleHeaderCell::isValid() const {
    return view_ && view_->model() && AccessibleItemGrid(*view_).childOf(kind_, section_) >= 0;
}

QWindow* AccessibleHeaderCell::window() const { return windowOf(view_); }

QAccessibleInterface* AccessibleHeaderCell::parent() const { return interfaceOf(view_); }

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
    return state;
}

}
