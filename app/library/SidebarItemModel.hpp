#pragma once

// The sidebar's source list as a tree for an item view: "My Apps", "Competitors" and one section
// per folder, each with its app rows; a folder without apps holds the "Drag apps here"
// placeholder instead. Rebuilt from the library model whenever one of its lists changes. Only app
// rows can be selected and dragged; only section headers take drops.

#include <QAbstractItemModel>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/StoreApp.hpp"
#include "store/FolderRepository.hpp"

namespace kestravo {

class SidebarViewModel;

class SidebarItemModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum class Kind { header, app, placeholder };
    enum Role {
        KindRole = Qt::UserRole + 1,
        AppIdRole,
        // The header's drop target: "own", "competitors" or "folder-" and the folder's id.
        TargetKeyRole,
        // A header's symbol (folders only), an app's platform symbol.
        SymbolRole,
        // An app's second line.
        SubtitleRole,
        TemporaryRole,
        IconUrlRole,
    };

    static inline const QString kOwnKey = QStringLiteral("own");
    static inline const QString kCompetitorsKey = QStringLiteral("competitors");
    static QString folderKey(std::int64_t folderId);
    // "Temporary · iPad" for a temporary app, else the developer's name; no platform counts as
    // iPhone.
    static QString subtitle(const StoreApp& app);
    static QString platformSymbol(const StoreApp& app);
    static bool isTemporary(const StoreApp& app) { return app.isTemporary.value_or(false); }

    explicit SidebarItemModel(const SidebarViewModel& library, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // One plain-text item per app row: its identifier in decimal.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    Kind kind(const QModelIndex& index) const;
    // The app of an app row.
    const StoreApp* app(const QModelIndex& index) const;
    // The folder of a folder's header.
    std::optional<AppFolder> folder(const QModelIndex& index) const;
    // The header's drop target key; empty for other rows.
    QString targetKey(const QModelIndex& index) const;
    // The app's row, if it is listed.
    QModelIndex indexOf(AppID id) const;
    // Nothing is listed at all: no apps and no folders.
    bool isLibraryEmpty() const;

private:
    struct Section {
        QString title;
        QString key;
        std::optional<AppFolder> folder;
        std::vector<StoreApp> apps;
    };

    void rebuild();
    const Section* sectionOf(const QModelIndex& index) const;

    const SidebarViewModel& library_;
    std::vector<Section> sections_;
};

}
