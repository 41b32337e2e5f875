#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "models/StoreApp.hpp"
#include "store/FolderRepository.hpp"

class QMenu;

namespace kestravo {

class AppContext;
class SidebarViewModel;
class AppIconSource;
class RenameDialog;
class SidebarActions;
class SidebarFooterView;
class SidebarItemModel;
class SidebarListView;

// The sidebar column of the main window: the app library as a source list ("My Apps",
// "Competitors", one section per folder), whose selection is the window's selected app; headers
// that take the list's own dragged rows; row and folder menus; the rename prompt; and the footer
// with "Add App" and "More". It reads the library again whenever it comes on screen.
class SidebarView : public QWidget {
    Q_OBJECT

public:
    // Without an icon source, apps show the placeholder icon.
    SidebarView(AppContext& context, SidebarViewModel& library, AppIconSource* icons = nullptr,
                QWidget* parent = nullptr);
    ~SidebarView() override;

    SidebarListView* list() const { return list_; }
    SidebarItemModel& items() const { return *items_; }
    SidebarFooterView* footer() const { return footer_; }
    QWidget* emptyState() const { return emptyState_; }
    RenameDialog* renamePrompt() const { return renamePrompt_; }

    // The context menus, built as they open.
    std::unique_ptr<QMenu> appMenu(const StoreApp& app);
    std::unique_ptr<QMenu> folderMenu(const AppFolder& folder);

    // The rename prompt, for a folder or a temporary app; Rename or Cancel close it.
    void beginRename(const AppFolder& folder);
    void beginRename(const StoreApp& app);
    void commitRename();
    void cancelRename();
    const std::optional<AppFolder>& renamingFolder() const { return renamingFolder_; }
    const std::optional<StoreApp>& renamingApp() const { return renamingApp_; }

    void openInAppStore(const StoreApp& app) const;
    void newTemporaryApp(StorePlatform platform);
    // Collects the temporary app's keywords and asks the window for the migration sheet.
    void migrateKeywords(const StoreApp& app);

Q_SIGNALS:
    // The stored ratings of an app were deleted from its menu.
    void ratingsHistoryDeleted(AppID id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeEmptyState();
    void wireFooter();
    void showContextMenu(const QPoint& position);
    // Opens the row's menu at the point of the list's viewport; nothing for rows without one.
    void popUpMenu(const QModelIndex& index, const QPoint& position);
    // The menu open for the row, if any.
    QWidget* openMenu(const QModelIndex& index) const;
    void showSelection();
    void selectionEdited();
    void refreshEmptyState();
    void addPlatformMenu(QMenu& menu, const StoreApp& app);
    void addFolderMenu(QMenu& menu, const StoreApp& app);

    AppContext& context_;
    SidebarViewModel& library_;
    SidebarActions* actions_;
    SidebarItemModel* items_;
    SidebarListView* list_;
    QWidget* emptyState_;
    SidebarFooterView* footer_;
    RenameDialog* renamePrompt_;
    std::optional<AppFolder> renamingFolder_;
    std::optional<StoreApp> renamingApp_;
    QPointer<QMenu> openMenu_;
    QPersistentModelIndex menuRow_;
    bool showingSelection_ = false;
};

}
