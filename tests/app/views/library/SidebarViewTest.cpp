/*
 * Exercises the library sidebar with real widgets over a test database: selection, accessibility,
 * drag and drop, row and folder menus, renaming, the footer and the empty state. Tests seed apps
 * and folders through repositories, show the view so that it loads them, then click, press or
 * trigger menu actions. A change travels through the environment's sidebar model to the database
 * and comes back with a reload, so most checks wait for the new state. Selection lives in the
 * environment, and the list both sets it and follows it. A last test checks that the named icons
 * are bundled.
 */
#include "app/views/ChildByName.hpp"
#include "app/library/SidebarView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "app/AppEnvironmentHarness.hpp"
#include "app/library/RenameDialog.hpp"
#include "app/library/SidebarFooterView.hpp"
#include "app/library/SidebarItemModel.hpp"
#include "app/library/SidebarActions.hpp"
#include "app/library/SidebarListView.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "app/shell/HostedScreensView.hpp"
#include "kit/ui/PalvenorSymbols.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"
#include "store/RatingsRepository.hpp"
#include "support/AssistiveTechnology.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Separators become "|", so one list comparison covers a menu's entries, their order and its
// grouping.
QStringList titles(const QMenu& menu) {
    QStringList result;
    for (const QAction* action : menu.actions()) {
        result.push_back(action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    return result;
}

// Matches the exact label, including any ellipsis character or doubled ampersand, and returns the
// first hit, or null when there is none.
QAction* action(const QMenu& menu, const QString& text) {
    for (QAction* candidate : menu.actions()) {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

// Starts with an own app Snap (1001), a Mac competitor Rival (2001) and an empty folder Work. The
// constructor body writes them after the environment and view are built, so nothing appears until
// the view is shown and has loaded. The view refers to the environment, so it is declared after it
// and destroyed before it.
class SidebarViewTest : public ::testing::Test {
protected:
    SidebarViewTest() {
        StoreApp snap;
        snap.id = AppID{1001};
        snap.name = "Snap";
        snap.developerName = "Snap Inc.";
        container.apps().upsert(snap, true, now());
        StoreApp rival = snap;
        rival.id = AppID{2001};
        rival.name = "Rival";
        rival.platform = StorePlatform::mac;
        container.apps().upsert(rival, false, now());
        work = FolderRepository(harness.database).create("Work", now());
    }

    void shown() {
        view.resize(280, 600);
        view.show();
        // The three top-level rows are the headers My Apps, Competitors and Work; apps are nested
        // under them and not counted. A test that adds a folder before showing the view can't use
        // this helper, because the count would be four.
        ASSERT_TRUE(waitUntil([&] { return items().rowCount() == 3; }));
        testing::drainEvents(); // the list lays its rows out
    }

    SidebarItemModel& items() const { return view.items(); }
    SidebarListView& list() const { return *view.list(); }
    Date now() const { return harness.net.clock->now(); }
    // The rectangle is in viewport coordinates, so mouse and drag events using this point go to
    // the viewport, and the rows must already be laid out.
    QPoint centre(const QModelIndex& index) const { return list().visualRect(index).center(); }
    // Looks through top-level rows only and returns an invalid index when no header has that
    // title, which tests use to check that a section is gone.
    QModelIndex header(const QString& title) const {
        for (int row = 0; row < items().rowCount(); ++row) {
            if (items().index(row, 0).data().toString() == title) return items().index(row, 0);
        }
        return {};
    }

    // Sends a whole drag of the payload over the header and drops it there; whether the drop was
    // taken.
    bool dropOn(const QModelIndex& target, QMimeData& payload) {
        QWidget* viewport = list().viewport();
        const QPointF at = centre(target);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &payload, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &payload, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        // Read between the move and the drop, because the drop clears the highlight.
        highlightedDuringDrag = list().dropTarget();
        QDropEvent drop(at, Qt::MoveAction, &payload, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    AppFolder work;
    std::unique_ptr<AppEnvironment> env = harness.make();
    SidebarView view{*env, env->sidebar()};
    QString highlightedDuringDrag;
};

TEST_F(SidebarViewTest, ListsTheLibraryAndItsSelectionIsTheWindowsSelectedApp) {
    // The view isn't on screen yet, so the check asks whether the label would be visible if the
    // view were.
    EXPECT_TRUE(view.emptyState()->isVisibleTo(&view)); // nothing read yet
    shown();
    EXPECT_FALSE(view.emptyState()->isVisibleTo(&view));
    EXPECT_TRUE(header(QStringLiteral("My Apps")).isValid());
    EXPECT_TRUE(header(QStringLiteral("Competitors")).isValid());

    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centre(items().indexOf(AppID{2001})));
    EXPECT_EQ(env->selectedAppID(), AppID{2001});
    // Selecting an app also moves the window to that app's platform; Rival is a Mac app.
    EXPECT_EQ(env->selectedPlatform(), StorePlatform::mac);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centre(header(QStringLiteral("Work"))));
    EXPECT_EQ(env->selectedAppID(), AppID{2001}); // headers are not selectable

    env->setSelectedAppID(AppID{1001});
    // The other direction: a selection made in the environment moves the list's current row.
    EXPECT_EQ(list().currentIndex(), items().indexOf(AppID{1001}));
}

// A library with two apps in each section and one in a folder, as assistive technology meets it.
class SidebarAccessibilityTest : public SidebarViewTest {
protected:
    // The base constructor has already added Snap, Rival and Work. These three apps fall under
    // existing headers, so the wait for three top-level rows in shown() still holds.
    SidebarAccessibilityTest() {
        const auto add = [&](std::int64_t id, const char* name, bool own) {
            StoreApp app;
            app.id = AppID{id};
            app.name = name;
            app.developerName = "Dev";
            container.apps().upsert(app, own, now());
        };
        add(1002, "Bolt", true);
        add(2002, "Other", false);
        add(3001, "Filed", false);
        container.apps().setFolder(work.id, AppID{3001});
    }

    QAccessibleInterface* apps() const { return QAccessible::queryAccessibleInterface(view.list()); }
    // The row whose spoken name begins with the title (an app's name is followed by its subtitle).
    QAccessibleInterface* row(const QString& title) const {
        QAccessibleInterface* rows = apps();
        for (int index = 0; index < rows->childCount(); ++index) {
            QAccessibleInterface* child = rows->child(index);
            const QString name = child ? child->text(QAccessible::Name) : QString();
            // The comma is part of the prefix so that a title can't match a longer name that
            // merely begins with it, as "Work" would match "Workshop".
            if (name == title || name.startsWith(title + QStringLiteral(", "))) return child;
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }
    // The row is looked up afresh on each call, so no interface is kept across a change to the
    // list.
    QStringList actions(const QString& title) const { return row(title)->actionInterface()->actionNames(); }
    void act(const QString& title, const QString& action) const {
        ASSERT_TRUE(actions(title).contains(action)) << title.toStdString() << " " << action.toStdString();
        row(title)->actionInterface()->doAction(action);
    }
};

// Whatever the rows above it, a screen reader's press or toggle of an app's row selects that app, as
// a click does: in and out of folders, first in its section or not.
TEST_F(SidebarAccessibilityTest, APressOrToggleOfAnAppsRowSelectsThatApp) {
    shown();
    env->setSelectedAppID(AppID{1001});
    const struct {
        const char* title;
        AppID app;
        QString action;
    } cases[] = {
        {"Other", AppID{2002}, QAccessibleActionInterface::toggleAction()}, // second competitor after an own app
        {"Filed", AppID{3001}, QAccessibleActionInterface::toggleAction()}, // in a folder
        {"Rival", AppID{2001}, QAccessibleActionInterface::pressAction()},  // first of its section
        {"Bolt", AppID{1002}, QAccessibleActionInterface::pressAction()},
        {"Snap", AppID{1001}, QAccessibleActionInterface::toggleAction()},
        {"Snap", AppID{1001}, QAccessibleActionInterface::toggleAction()}, // a selected row stays selected
    };
    // The cases run in sequence, each starting from the selection the last one left. The first
    // "Snap" moves the selection from Bolt; the second toggles a row that is already selected and
    // must not clear it. The environment, the accessible state and the list's current row must
    // agree after each.
    for (const auto& item : cases) {
        const QString title = QString::fromLatin1(item.title);
        act(title, item.action);
        EXPECT_EQ(env->selectedAppID(), item.app) << item.title;
        EXPECT_TRUE(row(title)->state().selected) << item.title;
        EXPECT_EQ(list().currentIndex(), items().indexOf(item.app)) << item.title;
    }

    // The table's own row selection, by the row a cell says it is in.
    QAccessibleTableInterface* table = apps()->tableInterface();
    ASSERT_TRUE(table);
    // The index comes from the cell itself, because headers and nested apps share the table's row
    // numbering and a position within a section would not match it.
    EXPECT_TRUE(table->selectRow(row(QStringLiteral("Filed"))->tableCellInterface()->rowIndex()));
    EXPECT_EQ(env->selectedAppID(), AppID{3001});
    EXPECT_TRUE(table->isRowSelected(row(QStringLiteral("Filed"))->tableCellInterface()->rowIndex()));

    // Headers choose nothing: a press, as a click on them, leaves the selection alone.
    for (const char* title : {"My Apps", "Competitors", "Work"}) {
        // A header offers a press but no toggle, since it has no selected state to change.
        EXPECT_FALSE(actions(QString::fromLatin1(title)).contains(QAccessibleActionInterface::toggleAction())) << title;
        act(QString::fromLatin1(title), QAccessibleActionInterface::pressAction());
        EXPECT_EQ(env->selectedAppID(), AppID{3001}) << title;
        EXPECT_FALSE(table->selectRow(row(QString::fromLatin1(title))->tableCellInterface()->rowIndex())) << title;
    }
    EXPECT_EQ(env->selectedAppID(), AppID{3001});
}

// The row menus are reached from the row: its ShowMenu opens the menu a right click opens, and the
// open menu is the row's child in the accessibility tree.
TEST_F(SidebarAccessibilityTest, ARowsMenuOpensFromItsAccessibleActionAndShowsUnderTheRow) {
    shown();
    act(QStringLiteral("Bolt"), QAccessibleActionInterface::showMenuAction());
    auto* menu = view.findChild<QMenu*>(QStringLiteral("sidebarAppMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    QAccessibleInterface* bolt = row(QStringLiteral("Bolt"));
    // The row has this one child only while its menu is open.
    ASSERT_EQ(bolt->childCount(), 1);
    QAccessibleInterface* popup = bolt->child(0);
    EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
    EXPECT_EQ(popup->object(), menu);
    EXPECT_EQ(bolt->indexOfChild(popup), 0);
    ASSERT_GT(popup->childCount(), 0);
    EXPECT_EQ(popup->child(0)->text(QAccessible::Name), QStringLiteral("Open in App Store"));
    EXPECT_TRUE(bolt->state().hasPopup);
    // The menu acts on the row it was opened from, and goes once closed.
    action(*menu, QStringLiteral("Remove App"))->trigger();
    // Triggering an action from code doesn't close the menu as a click on it would, so it is
    // hidden by hand.
    menu->hide();
    ASSERT_TRUE(waitUntil([&] { return !items().indexOf(AppID{1002}).isValid(); }));
    // The menu is destroyed some time after it closes, hence a wait and not an immediate check.
    EXPECT_TRUE(waitUntil([&] { return !view.findChild<QMenu*>(QStringLiteral("sidebarAppMenu")); }));

    act(QStringLiteral("Work"), QAccessibleActionInterface::showMenuAction());
    auto* folderMenu = view.findChild<QMenu*>(QStringLiteral("sidebarFolderMenu"));
    ASSERT_TRUE(folderMenu);
    EXPECT_TRUE(folderMenu->isVisible());
    EXPECT_EQ(row(QStringLiteral("Work"))->child(0)->object(), folderMenu);
    folderMenu->hide();
    // The row drops its child as soon as the menu is hidden, whether or not the menu object still
    // exists.
    EXPECT_EQ(row(QStringLiteral("Work"))->childCount(), 0);

    EXPECT_FALSE(actions(QStringLiteral("My Apps")).contains(QAccessibleActionInterface::showMenuAction()));
}

// Compares pictures of the selected row without and with keyboard focus. The row stays selected
// throughout, so a difference has to come from the focus and not from the selection.
TEST_F(SidebarViewTest, TheCurrentRowShowsWhereTheKeyboardIs) {
    shown();
    env->setSelectedAppID(AppID{1001});
    view.activateWindow();
    // Keyboard focus is only real in an active window, so the test can't go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* add = view.findChild<QWidget*>(QStringLiteral("sidebarAddApp"));
    add->setFocus(Qt::OtherFocusReason);
    const QRect row = list().visualRect(items().indexOf(AppID{1001}));
    auto drawn = [&] {
        testing::drainEvents();
        return list().viewport()->grab(row).toImage();
    };
    const QImage unfocused = drawn();
    // Shift+Tab from the add button must land on the list, which also pins the tab order between
    // the two.
    QTest::keyClick(add, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(list().hasFocus());
    EXPECT_NE(drawn(), unfocused);
}

TEST_F(SidebarViewTest, TakesADropOnlyFromItsOwnDragNeverTheSameTextFromElsewhere) {
    shown();
    const QModelIndex rival = items().indexOf(AppID{2001});

    QMimeData outside;
    // The same text that the sidebar's own drag of Rival carries, so the payload's content can't
    // be what tells the two apart.
    outside.setText(QStringLiteral("2001"));
    EXPECT_FALSE(dropOn(header(QStringLiteral("Work")), outside));
    EXPECT_TRUE(highlightedDuringDrag.isEmpty());

    // The caller owns the payload that beginDrag returns. The drag counts as the sidebar's own
    // from this call until endDrag().
    std::unique_ptr<QMimeData> own(list().beginDrag(rival));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->text(), QStringLiteral("2001"));
    EXPECT_TRUE(dropOn(header(QStringLiteral("Work")), *own));
    list().endDrag();
    EXPECT_EQ(highlightedDuringDrag, SidebarItemModel::folderKey(work.id));
    EXPECT_TRUE(list().dropTarget().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return env->sidebar().appsInFolder(work.id).size() == 1; }));
    // Rival was the only competitor outside a folder, and an emptied section loses its header.
    EXPECT_FALSE(header(QStringLiteral("Competitors")).isValid());

    // The drag is over: the very same payload is now refused too.
    EXPECT_FALSE(dropOn(header(QStringLiteral("My Apps")), *own));
}

// When the pointer crosses from one header to the next, the enter for the new one may come before
// the leave for the old. Leaving clears the highlight only if it still belongs to the header being
// left: "own" leaves "folder-1" lit, and then "folder-1" clears itself.
TEST_F(SidebarViewTest, LeavingAHeaderAfterEnteringAnotherKeepsTheOtherHighlighted) {
    shown();
    list().setDropTargeted(true, QStringLiteral("own"));
    list().setDropTargeted(true, QStringLiteral("folder-1"));
    list().setDropTargeted(false, QStringLiteral("own"));
    EXPECT_EQ(list().dropTarget(), QStringLiteral("folder-1"));
    list().setDropTargeted(false, QStringLiteral("folder-1"));
    EXPECT_TRUE(list().dropTarget().isEmpty());
}

// Menus are built from the app value passed in, so the filed and temporary variants are plain
// copies with one field changed; neither is written to the database.
TEST_F(SidebarViewTest, RowMenusOfferWhatFitsTheApp) {
    shown();
    const StoreApp snap = *env->sidebar().app(AppID{1001});
    const auto menu = view.appMenu(snap);
    EXPECT_EQ(titles(*menu), (QStringList{"Open in App Store", "App Store", "Move to Folder", "|",
                                          "Delete Ratings History", "Remove App"}));
    const QMenu* platforms = action(*menu, QStringLiteral("App Store"))->menu();
    EXPECT_EQ(titles(*platforms), (QStringList{"iPhone", "iPad", "Mac"}));
    EXPECT_TRUE(platforms->actions()[0]->isChecked()); // no platform counts as iPhone
    const QMenu* folders = action(*menu, QStringLiteral("Move to Folder"))->menu();
    EXPECT_EQ(titles(*folders), (QStringList{"Work", "|", "New Folder"}));

    StoreApp filed = snap;
    filed.folderId = work.id;
    const auto filedMenu = view.appMenu(filed);
    const QMenu* filedFolders = action(*filedMenu, QStringLiteral("Move to Folder"))->menu();
    EXPECT_EQ(titles(*filedFolders), (QStringList{"Work", "|", "New Folder", "Remove from Folder"}));
    // The app's present folder is listed but disabled, as moving it there would change nothing.
    EXPECT_FALSE(filedFolders->actions()[0]->isEnabled());

    FolderRepository(harness.database).rename(work.id, "R&D");
    bool reloaded = false;
    // The rename went straight to the database, so the sidebar model has to load again before its
    // menus can show it. Qt reads a single "&" in an action's text as a shortcut marker, which is
    // why the name appears doubled.
    env->sidebar().load([&] { reloaded = true; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    const auto renamed = view.appMenu(snap);
    EXPECT_EQ(action(*renamed, QStringLiteral("Move to Folder"))->menu()->actions()[0]->text(), QStringLiteral("R&&D"));

    StoreApp temporary = snap;
    temporary.isTemporary = true;
    // A temporary app has no store page, platform choice or ratings history on offer; it gets
    // renaming and keyword migration instead.
    EXPECT_EQ(titles(*view.appMenu(temporary)),
              (QStringList{"Rename\u2026", "Migrate Keywords To\u2026", "Move to Folder", "|", "Remove App"}));
    EXPECT_EQ(titles(*view.folderMenu(work)),
              (QStringList{"Rename\u2026", "Move Up", "Move Down", "|", "Delete Folder"}));
}

TEST_F(SidebarViewTest, RowMenuItemsChangeThePlatformTheFolderAndTheFolderOrder) {
    const AppFolder games = FolderRepository(harness.database).create("Games", now());
    view.show();
    // Waits for the new header by name, since with Games there are four top-level rows and shown()
    // expects three.
    ASSERT_TRUE(waitUntil([&] { return header(QStringLiteral("Games")).isValid(); }));
    // Fetches the app again on each call, because a copy taken earlier would not show the change
    // being waited for.
    const auto snap = [&] { return *env->sidebar().app(AppID{1001}); };
    const auto folderNames = [&] {
        std::vector<std::string> names;
        for (const auto& folder : env->sidebar().folders()) names.push_back(folder.name);
        return names;
    };
    ASSERT_EQ(folderNames(), (std::vector<std::string>{"Work", "Games"}));

    // The menu returned by appMenu() is a temporary that lives to the end of the full statement,
    // so the lookup and the trigger have to stay in one expression.
    action(*action(*view.appMenu(snap()), QStringLiteral("App Store"))->menu(), QStringLiteral("iPad"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return snap().platform == StorePlatform::ipad; }));
    action(*action(*view.appMenu(snap()), QStringLiteral("Move to Folder"))->menu(), QStringLiteral("Work"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return snap().folderId == work.id; }));
    action(*action(*view.appMenu(snap()), QStringLiteral("Move to Folder"))->menu(),
           QStringLiteral("Remove from Folder"))
        ->trigger();
    ASSERT_TRUE(waitUntil([&] { return !snap().folderId; }));

    // Each wait sees the order settle before the next action: Work, Games becomes Games, Work,
    // then goes back.
    action(*view.folderMenu(games), QStringLiteral("Move Up"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return folderNames() == std::vector<std::string>{"Games", "Work"}; }));
    action(*view.folderMenu(games), QStringLiteral("Move Down"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return folderNames() == std::vector<std::string>{"Work", "Games"}; }));
    action(*view.folderMenu(work), QStringLiteral("Delete Folder"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return folderNames() == std::vector<std::string>{"Games"}; }));
}

TEST_F(SidebarViewTest, RenameFromATemporaryAppsMenuRenamesIt) {
    // Created before the view is shown, so the first load already includes it.
    const auto temporary = container.apps().createTemporaryApp(StorePlatform::iphone, "us", now());
    shown();
    action(*view.appMenu(*env->sidebar().app(temporary.id)), QStringLiteral("Rename\u2026"))->trigger();
    RenameDialog* prompt = view.renamePrompt();
    ASSERT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->field()->text(), QString::fromStdString(temporary.name));
    prompt->field()->setText(QStringLiteral("Idea board"));
    testing::child<QAbstractButton>(*prompt, QStringLiteral("renameConfirm"))->click();
    // The prompt closes before the new name is read back, so the name is awaited.
    ASSERT_TRUE(waitUntil([&] { return env->sidebar().app(temporary.id)->name == "Idea board"; }));
}

TEST_F(SidebarViewTest, NewFolderFromTheMenuMakesAFolderOfThatNameHoldingTheApp) {
    shown();
    // Removes the only folder behind the model's back and reloads, to reach a menu with no folders
    // to list.
    FolderRepository(harness.database).deleteFolder(work.id);
    bool reloaded = false;
    env->sidebar().load([&] { reloaded = true; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    const auto first = view.appMenu(*env->sidebar().app(AppID{1001}));
    QMenu* folders = action(*first, QStringLiteral("Move to Folder"))->menu();
    // With no folders there is no separator either, so the creating action stands alone and is the
    // first entry.
    EXPECT_EQ(titles(*folders), (QStringList{"New Folder"}));
    folders->actions().front()->trigger();
    ASSERT_TRUE(waitUntil([&] { return env->sidebar().app(AppID{1001})->folderId.has_value(); }));
    ASSERT_EQ(env->sidebar().folders().size(), 1u);
    const AppFolder made = env->sidebar().folders().front();
    EXPECT_EQ(made.name, "New Folder");
    EXPECT_EQ(env->sidebar().app(AppID{1001})->folderId, made.id);

    const auto second = view.appMenu(*env->sidebar().app(AppID{2001}));
    // The first "New Folder" is the folder just made, the last is the action that creates another.
    // A lookup by text would find the folder, since it returns the first match.
    EXPECT_EQ(titles(*action(*second, QStringLiteral("Move to Folder"))->menu()),
              (QStringList{"New Folder", "|", "New Folder"}));
}

TEST_F(SidebarViewTest, OpensTheAppStorePageOfTheSelectedStorefront) {
    std::vector<QUrl> opened;
    // The opener is shared by the whole process, so links are recorded here instead of reaching a
    // browser. It must be reset before the test ends, because the lambda refers to the local list.
    palvenor::PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // The address follows the storefront selected in the window, hence "gb" in the expected link.
    env->setSelectedCountry("gb");
    shown();
    action(*view.appMenu(*env->sidebar().app(AppID{2001})), QStringLiteral("Open in App Store"))->trigger();
    palvenor::PalvenorWorkspace::setOpener({});
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://apps.apple.com/gb/app/id2001"))}));
}

TEST_F(SidebarViewTest, RemovingTheSelectedAppClearsTheSelection) {
    shown();
    env->setSelectedAppID(AppID{1001});
    action(*view.appMenu(*env->sidebar().app(AppID{1001})), QStringLiteral("Remove App"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return !items().indexOf(AppID{1001}).isValid(); }));
    // The selection becomes empty; it doesn't pass to a neighbouring app.
    EXPECT_EQ(env->selectedAppID(), std::nullopt);
}

TEST_F(SidebarViewTest, DeletingTheSelectedAppsRatingsHistoryReadsTheRatingsScreenAgain) {
    // Each app has one row with its own total, 10 and 7, so the screen's figure shows whose
    // history it is displaying.
    RatingsRepository(harness.database)
        .save({{AppID{1001}, "us", "2024-05-01", 10, 4.5}, {AppID{2001}, "gb", "2024-05-01", 7, 4.0}});
    shown();
    env->setSelectedAppID(AppID{1001});
    RatingsViewModel& ratings = env->ratings();
    ratings.load(AppID{1001});
    ASSERT_TRUE(waitUntil([&] { return ratings.summary().totalRatings == 10; }));
    // The sidebar as the window hosts it, beside the ratings screen.
    const std::unique_ptr<QWidget> hosted(HostedScreens::makeSidebar(*env, nullptr));
    // Uses the hosted sidebar and not the fixture's view, since hosting is what connects the
    // deletion to the ratings screen.
    auto& sidebar = static_cast<SidebarView&>(*hosted);
    QSignalSpy deleted(&sidebar, &SidebarView::ratingsHistoryDeleted);

    // Another app's history: the screen keeps showing the selected app.
    action(*sidebar.appMenu(*env->sidebar().app(AppID{2001})), QStringLiteral("Delete Ratings History"))->trigger();
    // The signal alone isn't enough: a reload it set off could still be running, and the total
    // would be read too early.
    ASSERT_TRUE(waitUntil([&] { return deleted.count() == 1 && !ratings.isLoading(); }));
    EXPECT_EQ(ratings.summary().totalRatings, 10);

    action(*sidebar.appMenu(*env->sidebar().app(AppID{1001})), QStringLiteral("Delete Ratings History"))->trigger();
    // Nothing in this test loads the ratings again, so an empty summary can only come from the
    // deletion causing a new read.
    ASSERT_TRUE(waitUntil([&] { return ratings.summary() == RatingsSummary::empty(); }));
}

TEST_F(SidebarViewTest, TheRenamePromptRenamesAFolderOrCancels) {
    shown();
    action(*view.folderMenu(work), QStringLiteral("Rename\u2026"))->trigger();
    RenameDialog* prompt = view.renamePrompt();
    ASSERT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->field()->text(), QStringLiteral("Work"));
    EXPECT_EQ(prompt->field()->accessibleName(), QStringLiteral("Name"));
    // The spaces around the name are trimmed: "  Games " must arrive as "Games".
    prompt->field()->setText(QStringLiteral("  Games "));
    testing::child<QAbstractButton>(*prompt, QStringLiteral("renameConfirm"))->click();
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(view.renamingFolder(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return header(QStringLiteral("Games")).isValid(); }));

    // The same dialog serves the second rename, so the pointer taken earlier is still used.
    view.beginRename(env->sidebar().folders()[0]);
    prompt->field()->setText(QStringLiteral("Other"));
    QTest::keyClick(prompt, Qt::Key_Escape);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(view.renamingFolder(), std::nullopt);
    // Escape discards the typed "Other" and leaves the folder's name as it was.
    EXPECT_TRUE(header(QStringLiteral("Games")).isValid());
}

TEST_F(SidebarViewTest, TheFooterOpensTheAddSheetTheSearchAndMakesAndSelectsTemporaryApps) {
    shown();
    auto* add = view.footer()->findChild<QAbstractButton*>(QStringLiteral("sidebarAddApp"));
    auto* more = view.footer()->findChild<QAbstractButton*>(QStringLiteral("sidebarMore"));
    EXPECT_EQ(testing::announcedName(add), QStringLiteral("Add App"));
    EXPECT_EQ(more->accessibleName(), QStringLiteral("More library actions"));
    EXPECT_EQ(list().accessibleName(), QStringLiteral("Apps"));

    add->click();
    EXPECT_TRUE(env->showingAddApp());
    // Cleared so that the keyboard shortcut below has to set the flag itself.
    env->setShowingAddApp(false);
    QTest::keyClick(&view, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(env->showingAddApp());

    QMenu* menu = view.footer()->moreMenu();
    action(*menu, QStringLiteral("Search the App Store\u2026 (Ctrl+U)"))->trigger();
    EXPECT_TRUE(env->showingAppSearch());

    env->setSelectedCountry("de");
    action(*action(*menu, QStringLiteral("New Temporary App"))->menu(), QStringLiteral("iPad"))->trigger();
    // A temporary app has a negative id, and the first one made is -1. Waiting for it to be
    // selected covers both its creation and the selection that follows.
    ASSERT_TRUE(waitUntil([&] { return env->selectedAppID() == AppID{-1}; }));
    EXPECT_EQ(env->selectedPlatform(), StorePlatform::ipad);
    // The country list joins storefront and platform with a tilde: "de" chosen above and iPad from
    // the menu give "de~ipad".
    EXPECT_EQ(container.apps().countries(AppID{-1}), (std::vector<std::string>{"de~ipad"}));
    EXPECT_EQ(list().currentIndex(), items().indexOf(AppID{-1}));
}

// The sidebar doesn't open the migration sheet; it leaves a request in the environment, carrying
// the app's id and its keyword ids grouped by storefront, here one keyword under "us".
TEST_F(SidebarViewTest, MigratingATemporaryAppAsksTheWindowForItsSheet) {
    const auto temporary = container.apps().createTemporaryApp(StorePlatform::iphone, "us", now());
    const auto ids = container.tracking().track(temporary.id, {"photo"}, "us", now());
    shown();
    action(*view.appMenu(*env->sidebar().app(temporary.id)), QStringLiteral("Migrate Keywords To\u2026"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return env->migrationRequest().has_value(); }));
    EXPECT_EQ(env->migrationRequest()->id(), temporary.id);
    EXPECT_EQ(env->migrationRequest()->keywords, (std::map<std::string, std::vector<std::int64_t>>{{"us", ids}}));
}

// Builds its own environment, because the fixture always seeds apps and a folder.
TEST(SidebarEmptyViewTest, AnEmptyLibraryShowsOnlyTheEmptyStateAndTheFooter) {
    testing::AppEnvironmentHarness harness;
    const auto env = harness.make();
    SidebarView view(*env, env->sidebar());
    view.show();
    // Waits until the load is over, so that the empty state is seen as the outcome of reading an
    // empty library and not as the state before any reading.
    ASSERT_TRUE(waitUntil([&] { return env->sidebar().resolvedPlatforms() && env->jobs().unfinished() == 0; }));
    testing::drainEvents();
    EXPECT_TRUE(view.emptyState()->isVisible());
    EXPECT_EQ(view.items().rowCount(), 0);
    EXPECT_TRUE(view.footer()->isVisible());
}

}
}

namespace kestravo {
namespace {

// Two names on one icon file leave only one of them drawable, so every symbol is checked by name.
TEST(LibrarySymbolsTest, EverySymbolTheLibraryDrawsIsBundled) {
    // Only the names listed here are checked, so a symbol newly used by the library has to be
    // added to be covered. A failure prints the name that is absent.
    for (const char* name : {"iphone", "ipad", "macbook", "flask", "folder", "plus", "ellipsis", "square.stack.3d.up",
                             "exclamationmark.circle", "checkmark"}) {
        EXPECT_TRUE(palvenor::PalvenorSymbols::contains(QString::fromLatin1(name))) << name;
    }
}

}
}
