/*
 * Gives item views an accessible interface whose children are items and header cells, numbered by
 * AccessibleItemGrid. A factory registered with QAccessible makes the interface; lookups by point,
 * focus, cell or selection turn a model index into a child number and end in child(), which
 * creates and caches the child. Actions for a view's items live in a QObject owned by the view,
 * where accessibleItemActions finds them. setUp attaches those actions and drops an interface of
 * another kind, so the next query goes through the factory.
 */
#include "app/design/AccessibleItemView.hpp"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QTreeView>

#include "app/design/AccessibleItems.hpp"

namespace kestravo {

namespace {

using Grid = AccessibleItemGrid;

// The holder is found by this object name among the view's direct children.
const QString kActionsName = QStringLiteral("kestravo.accessibleItemActions");

// Holds a view's actions for as long as the view lives.
class ActionsHolder : public QObject {
public:
    // Being a child of the view, the holder is deleted with it, so a bare new is enough where one
    // is made.
    ActionsHolder(AccessibleItemView::Actions actions, QObject* view)
        : QObject(view), actions(std::move(actions)) {
        setObjectName(kActionsName);
    }
    const AccessibleItemView::Actions actions;
};

ActionsHolder* holderOf(const QAbstractItemView& view) {
    // ActionsHolder has no Q_OBJECT macro, so findChild cannot search for its type: it is looked
    // up by name as a plain QObject and then cast.
    return dynamic_cast<ActionsHolder*>(view.findChild<QObject*>(kActionsName, Qt::FindDirectChildrenOnly));
}

// The combo box whose pop-up list the view is.
QComboBox* comboBoxOf(const QAbstractItemView& view) {
    QObject* container = view.parent();
    // The pop-up's container is a private Qt class, so it can only be recognised by its class
    // name. A view anywhere else gives null.
    if (!container || qstrcmp(container->metaObject()->className(), "QComboBoxPrivateContainer") != 0) return nullptr;
    auto* combo = qobject_cast<QComboBox*>(container->parent());
    return combo && combo->view() == &view ? combo : nullptr;
}

// What a click on the entry does: it becomes the current one, is announced as the user's choice and
// closes the pop-up.
void chooseEntry(QComboBox* combo, int row) {
    combo->setCurrentIndex(row);
    // Setting the index from code does not announce a user's choice, so both signals are sent by
    // hand.
    Q_EMIT combo->activated(row);
    Q_EMIT combo->textActivated(combo->itemText(row));
    combo->hidePopup();
}

// Anything that is neither a tree nor a list counts as a table. itemRole() derives the children's
// role from this one.
QAccessible::Role roleOf(const QAbstractItemView* view) {
    if (qobject_cast<const QTreeView*>(view)) return QAccessible::Tree;
    if (qobject_cast<const QListView*>(view)) return QAccessible::List;
    return QAccessible::Table;
}

class AccessibleItemViewInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleItemViewInterface(QAbstractItemView* view) : QAccessibleWidget(view, roleOf(view)) {}

    // The children are registered with QAccessible under their own ids and would outlive this
    // object if they were not deleted here.
    ~AccessibleItemViewInterface() override { forgetChildren(); }

    QAccessibleInterface* parent() const override {
        // A combo box's pop-up list belongs to the combo box, not to the pop-up's frame.
        if (QComboBox* combo = comboBoxOf(*view())) return QAccessible::queryAccessibleInterface(combo);
        return QAccessibleWidget::parent();
    }

    // A fresh grid for each call keeps the numbering in step with the model and with the folders
    // open at that moment.
    int childCount() const override { return Grid(*view()).childCount(); }

    // Children are made when first asked for and kept while they still stand for what is at their
    // number; the rest of the time the rows may have moved under them.
    QAccessibleInterface* child(int index) const override {
        const std::optional<Grid::Slot> slot = Grid(*view()).slot(index);
        // No child is made for a number outside the grid or for an item whose index the model does
        // not give.
        if (!slot || (slot->kind == Grid::Kind::item && !slot->index.isValid())) return nullptr;
        if (const auto kept = children_.constFind(index); kept != children_.constEnd()) {
            // The lookup goes by id, so an interface that has been deleted elsewhere comes back as
            // null and is made anew.
            QAccessibleInterface* known = QAccessible::accessibleInterface(*kept);
            if (known && holds(*known, *slot)) return known;
            // The number now stands for something else, for example after a row was inserted
            // above, so the old child goes before its entry is replaced.
            if (known) QAccessible::deleteAccessibleInterface(*kept);
        }
        QAccessibleInterface* made = slot->kind == Grid::Kind::item
                                         ? static_cast<QAccessibleInterface*>(new AccessibleItem(view(), slot->index, itemRole()))
                                         : new AccessibleHeaderCell(view(), slot->kind, slot->section);
        // Registration gives QAccessible the ownership and yields the id kept here for lookup and
        // deletion.
        children_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // The number is worked out from what the child stands for, not from children_, so it follows
    // items that have moved.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const auto* item = dynamic_cast<const AccessibleItem*>(child)) return Grid(*view()).childOf(item->index());
        if (const auto* header = dynamic_cast<const AccessibleHeaderCell*>(child)) {
            return Grid(*view()).childOf(header->kind(), header->section());
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // The point comes in screen coordinates while indexAt expects those of the viewport. Empty
        // space gives an invalid index and so no child.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return childFor(index);
    }

    QAccessibleInterface* focusChild() const override {
        // A current item counts as focused only while the view itself has the keyboard focus.
        return view()->hasFocus() ? childFor(view()->currentIndex()) : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters because the result is a void pointer: the table interface is the second
        // base class, and its address differs from that of the object's first base.
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- The table ----------------------------------------------------------------------------

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int rowCount() const override { return Grid(*view()).rowCount(); }
    int columnCount() const override { return Grid(*view()).columnCount(); }

    QAccessibleInterface* cellAt(int row, int column) const override {
        return childFor(Grid(*view()).index(row, column));
    }

    QString columnDescription(int column) const override {
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }

    QString rowDescription(int row) const override {
        // A tree's rows have no headers; a table's are numbered by the model.
        if (!qobject_cast<const QTableView*>(view()) || !view()->model()) return {};
        return view()->model()->headerData(row, Qt::Vertical).toString();
    }

    int selectedCellCount() const override { return int(selectedIndexes().size()); }

    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selectedIndexes()) {
            // An index with no place in the grid, such as one inside a collapsed folder, gives no
            // cell.
            if (QAccessibleInterface* cell = childFor(index)) cells.push_back(cell);
        }
        return cells;
    }

    int selectedRowCount() const override { return int(selectedRows().size()); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }

    QList<int> selectedRows() const override {
        QList<int> rows;
        if (!view()->selectionModel()) return rows;
        // One grid serves the whole loop, since building it walks all the shown rows of a tree.
        const Grid grid(*view());
        // The selection model gives model indexes; the grid turns them into rows in drawing order.
        for (const QModelIndex& index : view()->selectionModel()->selectedRows()) rows.push_back(grid.row(index));
        return rows;
    }

    QList<int> selectedColumns() const override {
        QList<int> columns;
        if (!view()->selectionModel()) return columns;
        for (const QModelIndex& index : view()->selectionModel()->selectedColumns()) columns.push_back(index.column());
        return columns;
    }

    bool isRowSelected(int row) const override {
        const QModelIndex index = Grid(*view()).index(row, 0);
        // The selection model wants the row within its parent. If an open folder with two entries
        // is drawn first, the next top-level row is grid row 3 but model row 1.
        return index.isValid() && view()->selectionModel() &&
               view()->selectionModel()->isRowSelected(index.row(), index.parent());
    }

    bool isColumnSelected(int column) const override {
        return view()->selectionModel() && view()->selectionModel()->isColumnSelected(column, view()->rootIndex());
    }

    // A row is selected as a click on it selects it: only where a click can select it.
    bool selectRow(int row) override {
        return changeRow(row, true);
    }

    bool unselectRow(int row) override { return changeRow(row, false); }

    // No view set up here selects whole columns.
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        // After a reset nothing kept can be relied on. Other changes need no clearing, because
        // child() checks a kept entry before giving it out.
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) forgetChildren();
    }

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }

    QAccessible::Role itemRole() const {
        switch (role()) {
            case QAccessible::Tree: return QAccessible::TreeItem;
            case QAccessible::List: return QAccessible::ListItem;
            default: return QAccessible::Cell;
        }
    }

    QAccessibleInterface* childFor(const QModelIndex& index) const {
        // Indexes outside the grid, invalid ones included, have the number -1 and give null.
        const int number = Grid(*view()).childOf(index);
        return number < 0 ? nullptr : child(number);
    }

    QModelIndexList selectedIndexes() const {
        return view()->selectionModel() ? view()->selectionModel()->selectedIndexes() : QModelIndexList();
    }

    bool changeRow(int row, bool selected) {
        QItemSelectionModel* selection = view()->selectionModel();
        // Column 0 stands for the row; the Rows flag below extends the command to its other
        // columns.
        const QModelIndex index = Grid(*view()).index(row, 0);
        const auto mode = view()->selectionMode();
        // False tells the caller that nothing changed: there is no such row, the item cannot be
        // selected, or the view selects nothing or only columns.
        if (!selection || !index.isValid() || !(index.flags() & Qt::ItemIsSelectable) ||
            mode == QAbstractItemView::NoSelection || view()->selectionBehavior() == QAbstractItemView::SelectColumns) {
            return false;
        }
        const bool single = mode == QAbstractItemView::SingleSelection;
        // With one row to choose, the chosen row stays until another is chosen.
        if (!selected && single) return false;
        QItemSelectionModel::SelectionFlags command = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        // A plain Select would add to the selection; in single selection the previous row has to
        // be cleared by the same command.
        if (selected && single) command = QItemSelectionModel::ClearAndSelect;
        // The row also becomes the current one, when unselecting too, so focusChild() follows it.
        selection->setCurrentIndex(index, command | QItemSelectionModel::Rows);
        return true;
    }

    // Tells whether a kept child still matches its number: the same index for an item, the same
    // kind and section for a header cell or the corner.
    static bool holds(const QAccessibleInterface& child, const Grid::Slot& slot) {
        if (const auto* item = dynamic_cast<const AccessibleItem*>(&child)) {
            return slot.kind == Grid::Kind::item && item->index() == slot.index;
        }
        const auto* header = dynamic_cast<const AccessibleHeaderCell*>(&child);
        return header && header->kind() == slot.kind && header->section() == slot.section;
    }

    void forgetChildren() const {
        // Deletion goes through QAccessible by id, which also takes the child out of its registry;
        // the ids are dropped afterwards so that none is deleted twice.
        for (const QAccessible::Id id : std::as_const(children_)) QAccessible::deleteAccessibleInterface(id);
        children_.clear();
    }

    // Child number to registered id, filled on demand; mutable because child() is const.
    mutable QHash<int, QAccessible::Id> children_;
};

}

// Every item view, set up or not; a header is a part of its view's interface, not a view.
QAccessibleInterface* AccessibleItemView::interfaceFor(const QString&, QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    // A header is itself a QAbstractItemView, so it has to be ruled out by name. Null leaves the
    // object to the other factories.
    if (!view || qobject_cast<QHeaderView*>(view)) return nullptr;
    // A pop-up list without actions gets a press that chooses the entry; actions already given
    // through setUp are left in place.
    if (QComboBox* combo = comboBoxOf(*view); combo && !holderOf(*view)) {
        AccessibleItemView::Actions choice;
        choice.press = [combo](const QModelIndex& index) { chooseEntry(combo, index.row()); };
        // The view owns the holder through the QObject parent.
        new ActionsHolder(std::move(choice), view);
    }
    return new AccessibleItemViewInterface(view);
}

// Null when the view has no actions. The pointer is good only until the view goes or setUp is
// called for it again, which deletes the holder.
const AccessibleItemView::Actions* accessibleItemActions(const QAbstractItemView& view) {
    const ActionsHolder* holder = holderOf(view);
    return holder ? &holder->actions : nullptr;
}

namespace AccessibleItemView {

void install() {
    // Factories installed later are asked first: this one comes after Qt's own, made with the
    // application.
    static const bool installed = (QAccessible::installFactory(interfaceFor), true);
    // The variable exists only for its initialiser, which runs once however often install() is
    // called. installFactory returns nothing, so the comma expression supplies the value.
    Q_UNUSED(installed);
}

void setUp(QAbstractItemView* view, Actions actions) {
    install();
    // The old holder goes first, since the lookup by name expects one per view; deleting null on
    // the first call does nothing.
    delete holderOf(*view);
    // The holder is in place before the query below, which may run interfaceFor: a combo box's
    // list would otherwise get the default press action there.
    new ActionsHolder(std::move(actions), view);
    // An interface Qt made before (a change of name asks for one) goes, so that ours is made.
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(view);
    // An interface of our own class is kept. Another kind is deleted, so that the next query asks
    // the factories again.
    if (current && !dynamic_cast<AccessibleItemViewInterface*>(current)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

}

}
