// Item views set up for assistive technology keep the shape Qt gives them: the same children at the
// same numbers (the numbers the views' own focus and selection events name), and a combo box's
// pop-up items choose their entry as a click does.

#include "app/design/AccessibleItemView.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <functional>
#include <memory>

namespace kestravo {
namespace {

// Two folders of two and one rows, or three rows of as many columns.
std::unique_ptr<QStandardItemModel> model(bool tree, int columns) {
    auto items = std::make_unique<QStandardItemModel>();
    if (tree) {
        for (const auto& [folder, rows] : {std::pair{"Folder A", QStringList{"a1", "a2"}}, {"Folder B", {"b1"}}}) {
            auto* parent = new QStandardItem(QString::fromLatin1(folder));
            for (const QString& row : rows) parent->appendRow(new QStandardItem(row));
            items->appendRow(parent);
        }
        return items;
    }
    for (int row = 0; row < 3; ++row) {
        QList<QStandardItem*> cells;
        for (int column = 0; column < columns; ++column) cells << new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column));
        items->appendRow(cells);
    }
    items->setHorizontalHeaderLabels(QStringList{QStringLiteral("First"), QStringLiteral("Second")}.mid(0, columns));
    return items;
}

// One line per child: its role, name, whether shown, and for items the row and column it says.
QStringList children(QAbstractItemView& view) {
    QStringList lines;
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(&view);
    for (int index = 0; index < whole->childCount(); ++index) {
        QAccessibleInterface* child = whole->child(index);
        QString line = QStringLiteral("%1 %2 %3").arg(int(child->role())).arg(child->text(QAccessible::Name)).arg(
            child->state().invisible ? QStringLiteral("hidden") : QStringLiteral("shown"));
        if (QAccessibleTableCellInterface* cell = child->tableCellInterface()) {
            line += QStringLiteral(" @%1,%2").arg(cell->rowIndex()).arg(cell->columnIndex());
        }
        EXPECT_EQ(whole->indexOfChild(child), index) << line.toStdString();
        lines << line;
    }
    lines << QStringLiteral("rows %1 columns %2")
                 .arg(whole->tableInterface()->rowCount())
                 .arg(whole->tableInterface()->columnCount());
    return lines;
}

TEST(AccessibleItemViewTest, KeepsTheChildrenQtNumbersForTablesTreesAndLists) {
    const struct {
        const char* kind;
        std::function<QAbstractItemView*()> make;
        bool tree;
        int columns;
    } cases[] = {
        {"table",
         [] {
             auto* table = new QTableView();
             table->verticalHeader()->hide();
             return table;
         },
         false, 2},
        {"tree",
         [] {
             auto* tree = new QTreeView();
             tree->setHeaderHidden(true);
             return tree;
         },
         true, 1},
        // A list shows one column, and Qt numbers its items by row alone in its events.
        {"list", [] { return new QListView(); }, false, 1},
    };
    for (const auto& item : cases) {
        const auto items = model(item.tree, item.columns);
        std::unique_ptr<QAbstractItemView> qts(item.make());
        std::unique_ptr<QAbstractItemView> ours(item.make());
        for (QAbstractItemView* view : {qts.get(), ours.get()}) {
            view->setModel(items.get());
            if (auto* tree = qobject_cast<QTreeView*>(view)) tree->expandAll();
            view->resize(300, 300);
            view->show();
        }
        AccessibleItemView::setUp(ours.get());
        EXPECT_EQ(children(*ours), children(*qts)) << item.kind;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(ours.get())->role(),
                  QAccessible::queryAccessibleInterface(qts.get())->role())
            << item.kind;
    }
}

TEST(AccessibleItemViewTest, AComboBoxPopUpItemChoosesItsEntry) {
    AccessibleItemView::install();
    QComboBox combo;
    combo.addItems({QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")});
    combo.show();
    QSignalSpy activated(&combo, &QComboBox::activated);
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(&combo)->child(0);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->parent()->object(), &combo);
    items->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(combo.currentIndex(), 2);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.front().front().toInt(), 2);

    combo.setEnabled(false);
    EXPECT_TRUE(items->child(0)->actionInterface()->actionNames().isEmpty());
}

}
}
