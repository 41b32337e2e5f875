#pragma once

// The children of an item view set up by AccessibleItemView: its items, and its header sections
// and corner. Each names its view and what it stands for; the view's interface keeps them.

#include <QAccessible>
#include <QPersistentModelIndex>
#include <QPointer>

#include "app/design/AccessibleItemGrid.hpp"
#include "app/design/AccessibleItemView.hpp"

class QAbstractItemView;

namespace kestravo {

// The actions the view was set up with; none for a view that was not.
const AccessibleItemView::Actions* accessibleItemActions(const QAbstractItemView& view);

class AccessibleItem : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    AccessibleItem(QAbstractItemView* view, const QModelIndex& index, QAccessible::Role role);

    const QPersistentModelIndex& index() const { return index_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    // The item's context menu while it is open.
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool canTick() const;
    bool canChoose() const;
    bool hasMenu() const;
    void showMenu();
    QWidget* openMenu() const;
    // What the view tells of a click on the item, for whatever listens.
    static void announceClick(const QPointer<QAbstractItemView>& view, const QPersistentModelIndex& index);

    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex index_;
    QAccessible::Role role_;
};

// A header section, or the corner where the two headers meet. A section whose header takes clicks
// is pressed as a click presses it.
class AccessibleHeaderCell : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleHeaderCell(QAbstractItemView* view, AccessibleItemGrid::Kind kind, int section);

    AccessibleItemGrid::Kind kind() const { return kind_; }
    int section() const { return section_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QHeaderView* header() const;
    Qt::Orientation orientation() const {
        return kind_ == AccessibleItemGrid::Kind::rowHeader ? Qt::Vertical : Qt::Horizontal;
    }

    QPointer<QAbstractItemView> view_;
    AccessibleItemGrid::Kind kind_;
    int section_;
};

}
