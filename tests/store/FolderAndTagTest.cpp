/*
 * Checks how folders are named, ordered and deleted, and how tags are attached to and removed from
 * tracked keywords. Both fixtures act through a repository on the shared test database and use raw
 * SQL to set up states such as gaps and ties, or to count rows. Folder tests compare the listing
 * order with the stored sort values. Tag tests first track two keywords, since a tag is attached
 * by keyword id, app and storefront.
 */
#include "store/FolderRepository.hpp"
#include "store/StoreFixture.hpp"
#include "store/TagRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {
namespace {

class FolderTest : public testing::StoreTest {
protected:
    // Joins the names in listing order, so with one-letter names a whole arrangement compares as a
    // string such as "ACBDE".
    std::string order() const {
        std::string names;
        for (const auto& folder : folders.all()) names += folder.name;
        return names;
    }
    FolderRepository folders{db};
};

TEST_F(FolderTest, CreateRenameAndDelete) {
    // A name that is blank after trimming falls back to "New Folder".
    EXPECT_EQ(folders.create(" \n ", at("2025-01-01")), (AppFolder{1, "New Folder", 0}));
    EXPECT_EQ(folders.create("  Games  ", at("2025-01-01")).name, "Games");
    // Leaves the orders 0, 5 and 1. The next folder gets 6, one above the highest, where counting
    // the rows would give 3.
    run("UPDATE folder SET sortOrder = 5 WHERE id = 2; INSERT INTO folder (name, sortOrder, createdAt) VALUES ('x', 1, '2025-01-01')");
    EXPECT_EQ(folders.create("Next", at("2025-01-01")).sortOrder, 6);
    folders.rename(2, "\t");
    folders.rename(2, " Play ");
    // An unknown id is ignored without an error.
    folders.rename(99, "nothing");
    EXPECT_EQ(folders.all()[2], (AppFolder{2, "Play", 5}));

    addApp(10);
    run("UPDATE app SET folderId = 2");
    folders.deleteFolder(2);
    // Deleting a folder releases its apps instead of deleting them, and the gap it leaves in the
    // order stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM app WHERE folderId IS NULL"), 1);
    EXPECT_EQ(count("SELECT sortOrder FROM folder WHERE name = 'Next'"), 6);
}

TEST_F(FolderTest, MovesExchangeAndRenumber) {
    struct Case {
        char folder;
        std::int64_t offset;
        const char* expected;
    };
    // A move exchanges two folders and does not shift those between: A by 3 gives DBCAE, not
    // BCDAE. Targets past either end are clamped, so A by 10 swaps with E. The INT64 limits check
    // that adding the offset to a position does not overflow.
    const Case cases[] = {{'B', 1, "ACBDE"},  {'A', 3, "DBCAE"},         {'A', 10, "EBCDA"},
                          {'C', -5, "CBADE"}, {'A', -1, "ABCDE"},        {'E', 1, "ABCDE"},
                          {'Z', 1, "ABCDE"},  {'C', INT64_MAX, "ABEDC"}, {'C', INT64_MIN, "CBADE"}};
    for (const auto& c : cases) {
        // Clearing sqlite_sequence restarts the ids at 1 for each case, which the letter-to-id
        // arithmetic below depends on. Z stands for an id that does not exist.
        run("DELETE FROM folder; DELETE FROM sqlite_sequence");
        for (const char* name : {"A", "B", "C", "D", "E"}) folders.create(name, at("2025-01-01"));
        folders.move(c.folder == 'Z' ? 99 : c.folder - 'A' + 1, c.offset);
        EXPECT_EQ(order(), c.expected) << c.folder << c.offset;
    }
}

TEST_F(FolderTest, AMoveRenumbersTiesAndGaps) {
    run("INSERT INTO folder (id, name, sortOrder, createdAt) VALUES (1, 'A', 0, '2025'), (2, 'B', 0, '2025'), (3, 'C', 7, '2025')");
    // C is already last, so nothing is written and the tie and the gap survive.
    folders.move(3, 1);
    EXPECT_EQ(folders.all(), (std::vector<AppFolder>{{1, "A", 0}, {2, "B", 0}, {3, "C", 7}}));
    // A real move rewrites the whole sequence as 0, 1, 2, which also resolves the tie between A
    // and B.
    folders.move(3, -1);
    EXPECT_EQ(folders.all(), (std::vector<AppFolder>{{1, "A", 0}, {3, "C", 1}, {2, "B", 2}}));
}

class TagTest : public testing::StoreTest {
protected:
    void SetUp() override {
        addApp(1);
        addApp(2);
        ids = TrackingRepository(db).track(AppID{1}, {"a", "b"}, "us", at("2025-01-01"));
    }
    std::int64_t attachments() const { return count("SELECT COUNT(*) FROM keywordTag"); }

    TagRepository tags{db};
    std::vector<std::int64_t> ids;
};

TEST_F(TagTest, AddTrimsAndAttachesOnce) {
    tags.add("   ", ids, AppID{1}, "us", at("2025-01-01"));
    // Control characters are dropped before the blank check, so a name made only of them creates
    // no tag.
    tags.add("\x1f\x01", ids, AppID{1}, "us", at("2025-01-01"));
    EXPECT_TRUE(tags.allTags().empty());
    tags.add("  red\n", ids, AppID{1}, "us", at("2025-01-01"));
    // Neither the tag nor its attachment is duplicated, and the January creation date stays.
    tags.add("red", {ids[0]}, AppID{1}, "us", at("2025-02-01"));
    // Names differing in case are separate tags, and an empty keyword list still creates the tag.
    tags.add("Red", {}, AppID{1}, "us", at("2025-01-01"));
    tags.add("blue", {}, AppID{1}, "us", at("2025-01-01"));
    tags.add("multi\x1fpart\x7f", {ids[0]}, AppID{1}, "us", at("2025-01-01"));
    EXPECT_EQ(tags.allTags().size(), 4u);
    EXPECT_EQ(tags.allTags()[0], "blue");
    EXPECT_EQ(tags.allTags()[1], "multipart");
    // Two for "red" and one for "multipart".
    EXPECT_EQ(attachments(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tag WHERE name = 'red' AND createdAt = ?", {at("2025-01-01")}), 1);
    EXPECT_EQ(TrackingRepository(db).trackedRows(AppID{1}, "us")[0].tags,
              (std::vector<std::string>{"multipart", "red"}));
}

TEST_F(TagTest, RemoveDeletesTheTagWithItsLastAttachment) {
    tags.add("red", ids, AppID{1}, "us", at("2025-01-01"));
    tags.add("red", {ids[0]}, AppID{2}, "us", at("2025-01-01"));
    // Removal matches the name exactly. Unlike add it does not trim, so all three attachments
    // remain.
    tags.remove(" red ", ids, AppID{1}, "us");
    tags.remove("nothing", ids, AppID{1}, "us");
    EXPECT_EQ(attachments(), 3);
    tags.remove("red", ids, AppID{1}, "us");
    // The attachment under app 2 keeps the tag alive.
    EXPECT_EQ(tags.allTags(), std::vector<std::string>{"red"});
    TrackingRepository(db).untrack(AppID{2}, ids[0], "us");
    // A removal that names no keywords does not delete the tag.
    tags.remove("red", {}, AppID{1}, "us");
    EXPECT_EQ(tags.allTags(), std::vector<std::string>{"red"});
    tags.remove("red", {ids[0]}, AppID{2}, "us");
    EXPECT_TRUE(tags.allTags().empty());
}

} // namespace
} // namespace kestravo
