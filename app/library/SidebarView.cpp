/*
 * Joins the sidebar's list, its footer, menus and rename prompt to the app context and the
 * library. The context holds the selected app: clicks are written to it, and its changes, like
 * model resets, are shown in the list again, with a flag that keeps the second path from
 * triggering the first. Menu choices, drops and footer buttons go to the actions object, the
 * library or the context, and this class changes no list itself. Renaming takes two steps, with
 * the folder or app remembered until the prompt is accepted or rejected.
 */
#include "app/library/SidebarView.hpp"

#include <QGridLayout>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

#include "app/design/AccessibleItemView.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "app/format/AppStoreLink.hpp"
#include "kit/ui/PalvenorMenuText.hpp"
#include "app/library/RenameDialog.hpp"
#include "app/library/SidebarActions.hpp"
#include "app/library/SidebarFooterView.hpp"
#include "app/library/SidebarItemModel.hpp"
#include "app/library/SidebarListView.hpp"
#include "app/library/SidebarRowDelegate.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/context/AppContext.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}

// Members are initialised in the order of their declaration, so items_ has to be declared before
// list_, which is built over it.
SidebarView::SidebarView(AppContext& context, SidebarViewModel& library, AppIconSource* icons, QWidget* parent)
    : QWidget(parent),
      context_(context),
      library_(library),
      actions_(new SidebarActions(library, context.jobs(), this)),
      items_(new SidebarItemModel(library, this)),
      list_(new SidebarListView(*items_, this)),
      emptyState_(makeEmptyState()),
      footer_(new SidebarFooterView(this)),
      renamePrompt_(new RenameDialog(this)) {
    setObjectName(QStringLiteral("sidebar"));
    setAccessibleName(QStringLiteral("Apps"));
    list_->setObjectName(QStringLiteral("sidebarList"));
    list_->setAccessibleName(QStringLiteral("Apps"));
    list_->setItemDelegate(new SidebarRowDelegate(*list_, icons));
    AccessibleItemView::Actions rowActions;
    // Only app rows and folder headers have a menu. Placeholders and the two fixed sections have
    // neither an app nor a folder, just as in popUpMenu.
    rowActions.hasMenu = [this](const QModelIndex& index) { return items_->app(index) || items_->folder(index); };
    rowActions.showMenu = [this](const QModelIndex& index) { popUpMenu(index, list_->visualRect(index).bottomLeft()); };
    rowActions.openMenu = [this](const QModelIndex& index) { return openMenu(index); };
    AccessibleItemView::setUp(list_, std::move(rowActions));
    list_->setDropHandler([this](const std::vector<std::string>& texts, std::optional<AppFolder> folder) {
        // Only the folder's id is handed on; a drop on a section without a folder arrives as
        // nullopt.
        return actions_->handleDrop(texts, folder ? std::optional(folder->id) : std::nullopt);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* stack = new QGridLayout();
    stack->addWidget(list_, 0, 0);
    // Shares the grid cell with the list, so it lies over the list instead of taking space from
    // it.
    stack->addWidget(emptyState_, 0, 0, Qt::AlignCenter);
    column->addLayout(stack, 1);
    column->addWidget(footer_);

    connect(list_, &QWidget::customContextMenuRequested, this, &SidebarView::showContextMenu);
    // The selection model belongs to the model set in the list's constructor. Setting another
    // model on the list would replace it and leave this connection behind.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SidebarView::selectionEdited);
    // A reset empties the selection without emitting selectionChanged, so the context still knows
    // the app and its new row can be selected. The list connected its expandAll earlier, so the
    // sections are open again before showSelection scrolls.
    connect(items_, &QAbstractItemModel::modelReset, this, [this] {
        showSelection();
        refreshEmptyState();
    });
    connect(&context_, &AppContext::selectedAppIDChanged, this, &SidebarView::showSelection);
    connect(actions_, &SidebarActions::ratingsHistoryDeleted, this, &SidebarView::ratingsHistoryDeleted);
    connect(renamePrompt_, &QDialog::accepted, this, &SidebarView::commitRename);
    connect(renamePrompt_, &QDialog::rejected, this, &SidebarView::cancelRename);
    wireFooter();
    // The model was filled before the connections above existed, so the first state is set by
    // hand.
    showSelection();
    refreshEmptyState();
}

SidebarView::~SidebarView() = default;

QWidget* SidebarView::makeEmptyState() {
    auto* state = new QWidget(this);
    state->setObjectName(QStringLiteral("sidebarEmptyState"));
    // Clicks pass through to the list below, so its empty area still reacts while this is shown.
    state->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(state);
    column->setSpacing(8);
    const double symbol = QFontMetricsF(rampFont(PalvenorType::Style::title2)).height() * 1.2;
    auto* glyph =
        new SymbolView(QStringLiteral("square.stack.3d.up"), symbol, Paint::system(SystemColor::tertiaryLabel), state);
    hideFromAccessibility(glyph);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    column->addWidget(new KitLabel(QStringLiteral("No apps yet"), rampFont(PalvenorType::Style::callout),
                                   Paint::system(SystemColor::secondaryLabel), state),
                      0, Qt::AlignHCenter);
    return state;
}

void SidebarView::wireFooter() {
    connect(footer_, &SidebarFooterView::addAppRequested, this, [this] { context_.setShowingAddApp(true); });
    connect(footer_, &SidebarFooterView::appSearchRequested, this, [this] { context_.setShowingAppSearch(true); });
    connect(footer_, &SidebarFooterView::newTemporaryAppRequested, this, &SidebarView::newTemporaryApp);
    connect(footer_, &SidebarFooterView::newFolderRequested, this,
            [this] { library_.createFolder(SidebarActions::kNewFolderName); });
}

void SidebarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs each time the view is shown, not just the first time.
    library_.load();
}

void SidebarView::refreshEmptyState() { emptyState_->setVisible(items_->isLibraryEmpty()); }

// ---- Selection --------------------------------------------------------------------------------

void SidebarView::showSelection() {
    // Changing the selection calls selectionEdited at once. Without the flag, an app that is not
    // listed would clear the selection here and that would erase the context's id, so it could not
    // be selected once its row appears.
    showingSelection_ = true;
    const auto& id = context_.selectedAppID();
    const QModelIndex row = id ? items_->indexOf(*id) : QModelIndex();
    if (row.isValid()) {
        // Sets the current index along with the selection, because the keyboard and the list's
        // startDrag work from the current row.
        list_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        list_->scrollTo(row);
    } else {
        list_->selectionModel()->clearSelection();
    }
    showingSelection_ = false;
}

void SidebarView::selectionEdited() {
    if (showingSelection_) return;
    const QModelIndexList rows = list_->selectionModel()->selectedIndexes();
    // The list allows a single selection, so the front index is the whole of it. No selected row
    // clears the context's app.
    const StoreApp* app = rows.isEmpty() ? nullptr : items_->app(rows.front());
    context_.setSelectedAppID(app ? std::optional(app->id) : std::nullopt);
}

// ---- Menus ------------------------------------------------------------------------------------

void SidebarView::showContextMenu(const QPoint& position) { popUpMenu(list_->indexAt(position), position); }

// The position is in viewport coordinates, as both callers supply it: the context menu request and
// the visualRect of a row.
void SidebarView::popUpMenu(const QModelIndex& index, const QPoint& position) {
    std::unique_ptr<QMenu> menu;
    if (const StoreApp* app = items_->app(index)) {
        menu = appMenu(*app);
    } else if (const auto folder = items_->folder(index)) {
        menu = folderMenu(*folder);
    }
    if (!menu) return;
    // Hiding the earlier menu also schedules its deletion through its aboutToHide connection.
    if (openMenu_) openMenu_->hide();
    openMenu_ = menu.release();
    menuRow_ = index;
    // It goes once closed, after the item chosen in it has run.
    connect(openMenu_, &QMenu::aboutToHide, openMenu_, &QObject::deleteLater);
    // popup returns at once, so the menu has to outlive this function. That is why it was released
    // from the unique_ptr above.
    openMenu_->popup(list_->viewport()->mapToGlobal(position));
}

QWidget* SidebarView::openMenu(const QModelIndex& index) const {
    // A closed menu exists until its deferred deletion runs, hence the visibility test. The
    // validity test is needed because two invalid indexes compare equal.
    return openMenu_ && openMenu_->isVisible() && menuRow_.isValid() && menuRow_ == index ? openMenu_.data() : nullptr;
}

// The actions capture the app by value: a model rebuild while the menu is open replaces the rows
// that the reference points into.
std::unique_ptr<QMenu> SidebarView::appMenu(const StoreApp& app) {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("sidebarAppMenu"));
    if (SidebarItemModel::isTemporary(app)) {
        menu->addAction(QStringLiteral("Rename\u2026"), this, [this, app] { beginRename(app); });
        menu->addAction(QStringLiteral("Migrate Keywords To\u2026"), this, [this, app] { migrateKeywords(app); });
        addFolderMenu(*menu, app);
    } else {
        menu->addAction(QStringLiteral("Open in App Store"), this, [this, app] { openInAppStore(app); });
        addPlatformMenu(*menu, app);
        addFolderMenu(*menu, app);
    }
    menu->addSeparator();
    if (!SidebarItemModel::isTemporary(app)) {
        menu->addAction(QStringLiteral("Delete Ratings History"), this,
                        [this, app] { actions_->deleteRatingsHistory(app); });
    }
    menu->addAction(QStringLiteral("Remove App"), this, [this, app] { library_.removeApp(app); });
    return menu;
}

void SidebarView::addPlatformMenu(QMenu& menu, const StoreApp& app) {
    QMenu* platforms = menu.addMenu(QStringLiteral("App Store"));
    // An app without a platform counts as iPhone, so that entry is the one checked.
    const StorePlatform current = app.platform.value_or(StorePlatform::iphone);
    for (const auto platform : {StorePlatform::iphone, StorePlatform::ipad, StorePlatform::mac}) {
        // The current platform can be chosen again; it changes nothing but reloads.
        QAction* item = platforms->addAction(qs(label(platform)), this,
                                             [this, platform, app] { library_.setPlatform(platform, app); });
        item->setCheckable(true);
        item->setChecked(platform == current);
    }
}

void SidebarView::addFolderMenu(QMenu& menu, const StoreApp& app) {
    QMenu* folders = menu.addMenu(QStringLiteral("Move to Folder"));
    for (const AppFolder& folder : library_.folders()) {
        QAction* item =
            folders->addAction(menuText(folder.name), this, [this, app, folder] { actions_->moveApp(app, folder); });
        // The folder that already holds the app is disabled: for an app in folder 3, entry 3 is
        // greyed and entry 5 is not. An app in no folder has an empty folderId, which differs from
        // a folder's id.
        item->setEnabled(app.folderId != folder.id);
    }
    // Without folders, "New Folder" would otherwise stand below a separator with nothing above it.
    if (!library_.folders().empty()) folders->addSeparator();
    folders->addAction(QStringLiteral("New Folder"), this, [this, app] { actions_->moveAppToNewFolder(app); });
    if (app.folderId) {
        folders->addAction(QStringLiteral("Remove from Folder"), this,
                           [this, app] { actions_->removeFromFolder(app); });
    }
}

std::unique_ptr<QMenu> SidebarView::folderMenu(const AppFolder& folder) {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("sidebarFolderMenu"));
    menu->addAction(QStringLiteral("Rename\u2026"), this, [this, folder] { beginRename(folder); });
    // The number is the direction of the move: -1 towards the top of the list, +1 towards its end.
    // The entries are offered whatever the folder's position is.
    menu->addAction(QStringLiteral("Move Up"), this, [this, folder] { actions_->moveFolder(folder, -1); });
    menu->addAction(QStringLiteral("Move Down"), this, [this, folder] { actions_->moveFolder(folder, +1); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete Folder"), this, [this, folder] { actions_->deleteFolder(folder); });
    return menu;
}

// ---- Procedures -------------------------------------------------------------------------------

void SidebarView::openInAppStore(const StoreApp& app) const {
    const QUrl address(QString::fromStdString(appStorePageAddress(context_.selectedCountry(), app.id)),
                       QUrl::StrictMode);
    // StrictMode turns a malformed address into an invalid QUrl instead of repairing it, and then
    // nothing is opened.
    if (address.isValid()) PalvenorWorkspace::open(address);
}

void SidebarView::newTemporaryApp(StorePlatform platform) {
    library_.createTemporaryApp(platform, StoreMarket::countryOfKey(context_.selectedCountry()),
                                [context = &context_](std::optional<AppID> id) {
                                    if (id) context->setSelectedAppID(*id);
                                });
}

void SidebarView::migrateKeywords(const StoreApp& app) {
    // As in newTemporaryApp, only the context is captured, and it must still exist when the source
    // arrives. The migration itself is not started here: the source is stored in the context as a
    // request.
    actions_->collectMigration(
        app, [context = &context_](MigrationSource source) { context->setMigrationRequest(std::move(source)); });
}

// While the prompt is open, another request to rename changes nothing.
void SidebarView::beginRename(const AppFolder& folder) {
    if (renamePrompt_->isVisible()) return;
    // Only one of renamingFolder_ and renamingApp_ is set at a time: the check above refuses a
    // second request, and cancelRename empties both when the prompt ends.
    renamingFolder_ = folder;
    renamePrompt_->present(QString::fromStdString(folder.name));
}

void SidebarView::beginRename(const StoreApp& app) {
    if (renamePrompt_->isVisible()) return;
    renamingApp_ = app;
    renamePrompt_->present(QString::fromStdString(app.name));
}

// Runs on the prompt's accepted signal. The remembered item decides which rename is called, so
// both are reset only after the call.
void SidebarView::commitRename() {
    const std::string name = renamePrompt_->name().toStdString();
    if (renamingFolder_) actions_->renameFolder(*renamingFolder_, name);
    if (renamingApp_) actions_->renameTemporaryApp(*renamingApp_, name);
    cancelRename();
}

// Serves a rejected prompt and the end of commitRename alike. Leaving either value set would make
// the next accepted prompt rename the old item as well.
void SidebarView::cancelRename() {
    renamingFolder_.reset();
    renamingApp_.reset();
    // Hiding closes the prompt without announcing it again.
    if (renamePrompt_->isVisible()) renamePrompt_->hide();
}

}
