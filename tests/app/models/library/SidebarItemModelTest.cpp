/*
 * Checks the tree that the sidebar draws from the library model: headers at the top level, app
 * rows or a placeholder below them, and the flags and drag data of each kind of row. The item
 * model is built over the still empty library and has to follow each load() through the library's
 * changes. A model tester sits on it throughout, so a row inserted or removed without the proper
 * signals ends the run even where no expectation looks.
 */
#include "app/library/SidebarItemModel.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMimeData>

#include "LibraryFixture.hpp"

namespace kestravo {
namespace {

using Kind = SidebarItemModel::Kind;

class SidebarItemModelTest : public testing::LibraryFixture {
protected:
    SidebarItemModel items{model};
    // Declared after `items`, which it watches from construction to destruction. In fatal mode a
    // breach of the item model's contract aborts the run.
    QAbstractItemModelTester tester{&items, QAbstractItemModelTester::FailureReportingMode::Fatal};

    QString text(const QModelIndex& index, int role = Qt::DisplayRole) const { return index.data(role).toString(); }
    // Top-level rows only; the apps below a header are not visited.
    std::vector<QString> headers() const {
        std::vector<QString> titles;
        for (int row = 0; row < items.rowCount(); ++row) titles.push_back(text(items.index(row, 0)));
        return titles;
    }
};

TEST_F(SidebarItemModelTest, AnEmptyLibraryListsNothing) {
    loaded();
    // Sections without apps have no header, so the tree is empty and not a set of bare titles.
    EXPECT_EQ(items.rowCount(), 0);
    EXPECT_TRUE(items.isLibraryEmpty());
}

TEST_F(SidebarItemModelTest, ListsUnfiledSectionsThenFoldersWithTheirAppsOrAPlaceholder) {
    // No app is made known to the lookup in this test, so the load cannot fill in the missing
    // platform and the symbol has to fall back.
    stored(1, "Snap", true, std::nullopt);
    const StoreApp rival = stored(2, "Rival", false, StorePlatform::mac);
    const auto temporary = container.apps().createTemporaryApp(StorePlatform::ipad, "us", net.clock->now());
    FolderRepository folders(database);
    const auto work = folders.create("Work", net.clock->now());
    const auto empty = folders.create("Empty", net.clock->now());
    container.apps().setFolder(work.id, rival.id);
    loaded();

    // Rival is filed in "Work", which leaves no unfiled competitor and therefore no header for
    // them. The empty folder keeps its header.
    EXPECT_EQ(headers(), (std::vector<QString>{"My Apps", "Work", "Empty"}));
    const QModelIndex own = items.index(0, 0);
    EXPECT_EQ(items.targetKey(own), QStringLiteral("own"));
    // A section can be a drop target through its key without being a folder.
    EXPECT_EQ(items.folder(own), std::nullopt);
    ASSERT_EQ(items.rowCount(own), 2);

    const QModelIndex snap = items.index(0, 0, own);
    EXPECT_EQ(items.kind(snap), Kind::app);
    EXPECT_EQ(text(snap), QStringLiteral("Snap"));
    EXPECT_EQ(text(snap, SidebarItemModel::SymbolRole), QStringLiteral("iphone")); // no platform: iPhone
    EXPECT_EQ(text(snap, SidebarItemModel::SubtitleRole), QStringLiteral("Snap Inc."));
    EXPECT_EQ(text(snap, Qt::AccessibleTextRole), QStringLiteral("Snap, Snap Inc."));

    const QModelIndex research = items.index(1, 0, own);
    EXPECT_EQ(research.data(SidebarItemModel::AppIdRole).toLongLong(), temporary.id.rawValue);
    EXPECT_TRUE(research.data(SidebarItemModel::TemporaryRole).toBool());
    EXPECT_EQ(text(research, SidebarItemModel::SubtitleRole), QStringLiteral("Temporary \u00b7 iPad"));

    const QModelIndex workHeader = items.index(1, 0);
    EXPECT_EQ(items.targetKey(workHeader), SidebarItemModel::folderKey(work.id));
    EXPECT_EQ(items.folder(workHeader), work);
    EXPECT_EQ(text(workHeader, SidebarItemModel::SymbolRole), QStringLiteral("folder"));
    EXPECT_EQ(text(items.index(0, 0, workHeader), SidebarItemModel::SymbolRole), QStringLiteral("macbook"));

    // Row 2 is the folder "Empty", whose single child stands in for the missing apps.
    const QModelIndex placeholder = items.index(0, 0, items.index(2, 0));
    EXPECT_EQ(items.kind(placeholder), Kind::placeholder);
    EXPECT_EQ(text(placeholder), QStringLiteral("Drag apps here"));
    // The mask picks out two flags, and neither may be set; other flags on the row are not judged
    // here.
    EXPECT_EQ(items.flags(placeholder) & (Qt::ItemIsSelectable | Qt::ItemIsDropEnabled), Qt::NoItemFlags);
    // An app is found below a folder header as well as in a section, and an unknown identifier
    // gives an invalid index.
    EXPECT_EQ(items.indexOf(rival.id), items.index(0, 0, workHeader));
    EXPECT_FALSE(items.indexOf(AppID{999}).isValid());
    (void)empty;
}

TEST_F(SidebarItemModelTest, OnlyAppRowsAreSelectableAndDraggedAsTheirIdentifierOnlyHeadersTakeDrops) {
    stored(1234567, "Snap", true);
    container.apps().createTemporaryApp(StorePlatform::iphone, "us", net.clock->now());
    loaded();
    const QModelIndex header = items.index(0, 0);
    EXPECT_TRUE(items.flags(header) & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(items.flags(header) & (Qt::ItemIsSelectable | Qt::ItemIsDragEnabled));

    const QModelIndex snap = items.indexOf(AppID{1234567});
    EXPECT_TRUE(items.flags(snap) & Qt::ItemIsSelectable);
    EXPECT_FALSE(items.flags(snap) & Qt::ItemIsDropEnabled);
    std::unique_ptr<QMimeData> dragged(items.mimeData({snap}));
    // Seven digits would reveal digit grouping: "1,234,567" fails here. The plain text is what the
    // drop side reads back as an identifier.
    EXPECT_EQ(dragged->text(), QStringLiteral("1234567"));
    // The caller owns the mime data, so the reset frees the first object before the second is
    // checked.
    dragged.reset(items.mimeData({items.indexOf(AppID{-1})}));
    EXPECT_EQ(dragged->text(), QStringLiteral("-1"));
    // A header alone yields no object at all, not an empty one.
    EXPECT_EQ(items.mimeData({header}), nullptr);
}

TEST_F(SidebarItemModelTest, FollowsTheLibraryWhenAppsMoveBetweenSections) {
    const StoreApp app = stored(1, "Snap", true);
    loaded();
    // Written behind the model's back; the tree changes with the second load.
    const auto work = FolderRepository(database).create("Work", net.clock->now());
    container.apps().setFolder(work.id, app.id);
    loaded();
    // Snap was the sole unfiled app, so "My Apps" disappears once it is filed.
    EXPECT_EQ(headers(), (std::vector<QString>{"Work"}));
    EXPECT_FALSE(items.isLibraryEmpty());
}

}
}
