/*
 * Presents the library as a two-level tree for a Qt item view: section headers on top, apps or a
 * placeholder below them. The rows come from sections_, a copy of the library's lists that rebuild
 * makes anew inside a model reset whenever one of three library signals arrives. An index carries
 * its section in its internal id, and sectionOf, parent and kind decode it for the other methods.
 * Indexes and app pointers therefore hold only until the next reset.
 */
#include "app/library/SidebarItemModel.hpp"

#include <QMimeData>

#include "app/library/SidebarViewModel.hpp"

namespace kestravo {

namespace {

// Top-level rows carry this id; a child carries its section's row plus one.
constexpr quintptr kTopLevel = 0;
const QString kPlaceholderText = QStringLiteral("Drag apps here");

QString qs(const std::string& text) { return QString::fromStdString(text); }

}

// Built from the id and not the name, so a renamed folder keeps its key; folder 7 gives
// "folder-7".
QString SidebarItemModel::folderKey(std::int64_t folderId) {
    return QStringLiteral("folder-") + QString::number(folderId);
}

QString SidebarItemModel::subtitle(const StoreApp& app) {
    if (!isTemporary(app)) return qs(app.developerName);
    // An app without a platform is labelled as an iPhone app, and platformSymbol falls back the
    // same way.
    return QStringLiteral("Temporary \u00b7 ") + qs(std::string(label(app.platform.value_or(StorePlatform::iphone))));
}

QString SidebarItemModel::platformSymbol(const StoreApp& app) {
    return qs(std::string(systemImage(app.platform.value_or(StorePlatform::iphone))));
}

SidebarItemModel::SidebarItemModel(const SidebarViewModel& library, QObject* parent)
    : QAbstractItemModel(parent), library_(library) {
    rebuild();
    for (const auto changed : {&SidebarViewModel::ownAppsChanged, &SidebarViewModel::competitorAppsChanged,
                               &SidebarViewModel::foldersChanged}) {
        connect(&library_, changed, this, [this] {
            // The reset has to enclose the rebuild: views drop their old indexes, which would
            // otherwise point at sections that have moved or gone.
            beginResetModel();
            rebuild();
            endResetModel();
        });
    }
}

// The two fixed sections appear only when they have unfiled apps, but a folder appears even when
// empty. Section rows therefore shift: without unfiled own apps, "Competitors" is row 0.
void SidebarItemModel::rebuild() {
    sections_.clear();
    if (auto own = library_.unfiledOwnApps(); !own.empty()) {
        sections_.push_back({QStringLiteral("My Apps"), kOwnKey, std::nullopt, std::move(own)});
    }
    if (auto competitors = library_.unfiledCompetitorApps(); !competitors.empty()) {
        sections_.push_back({QStringLiteral("Competitors"), kCompetitorsKey, std::nullopt, std::move(competitors)});
    }
    for (const AppFolder& folder : library_.folders()) {
        sections_.push_back({qs(folder.name), folderKey(folder.id), folder, library_.appsInFolder(folder.id)});
    }
}

// ---- Structure --------------------------------------------------------------------------------

const SidebarItemModel::Section* SidebarItemModel::sectionOf(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    // A header is found by its own row, a child by its internal id less one: a child with id 3
    // belongs to section 2.
    const auto row = index.internalId() == kTopLevel ? index.row() : int(index.internalId() - 1);
    return row >= 0 && std::size_t(row) < sections_.size() ? &sections_[std::size_t(row)] : nullptr;
}

QModelIndex SidebarItemModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, kTopLevel);
    // The added one keeps children of section 0 apart from top-level rows, whose id is 0.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex SidebarItemModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTopLevel) return {};
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
}

int SidebarItemModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(sections_.size());
    // Apps and placeholders have no children, which keeps the tree at two levels.
    if (parent.column() != 0 || parent.internalId() != kTopLevel) return 0;
    const Section* section = sectionOf(parent);
    if (!section) return 0;
    // A folder always shows something: its apps or the placeholder.
    return section->apps.empty() && section->folder ? 1 : int(section->apps.size());
}

int SidebarItemModel::columnCount(const QModelIndex&) const { return 1; }

// An invalid index also counts as a header, so callers test validity first. A child of a section
// without apps can only be the placeholder. The index must belong to the current rows, because the
// section is dereferenced.
SidebarItemModel::Kind SidebarItemModel::kind(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == kTopLevel) return Kind::header;
    return sectionOf(index)->apps.empty() ? Kind::placeholder : Kind::app;
}

// The pointer leads into sections_ and is good only until the next rebuild; callers that need the
// app for longer have to copy it.
const StoreApp* SidebarItemModel::app(const QModelIndex& index) const {
    if (!index.isValid() || kind(index) != Kind::app) return nullptr;
    return &sectionOf(index)->apps[std::size_t(index.row())];
}

// Headers of the two fixed sections give nullopt too, since no folder is stored with them.
std::optional<AppFolder> SidebarItemModel::folder(const QModelIndex& index) const {
    if (!index.isValid() || kind(index) != Kind::header) return std::nullopt;
    return sectionOf(index)->folder;
}

QString SidebarItemModel::targetKey(const QModelIndex& index) const {
    if (!index.isValid() || kind(index) != Kind::header) return {};
    return sectionOf(index)->key;
}

// Returns the first match in section order, or an invalid index. The second app of the third
// section gets row 1 and internal id 3, the same values that index would produce.
QModelIndex SidebarItemModel::indexOf(AppID id) const {
    for (std::size_t section = 0; section < sections_.size(); ++section) {
        const auto& apps = sections_[section].apps;
        for (std::size_t row = 0; row < apps.size(); ++row) {
            if (apps[row].id == id) return createIndex(int(row), 0, quintptr(section) + 1);
        }
    }
    return {};
}

// Asks the library and not sections_; a single folder without apps is enough to make it non-empty.
bool SidebarItemModel::isLibraryEmpty() const {
    return library_.ownApps().empty() && library_.competitorApps().empty() && library_.folders().empty();
}

// ---- Contents ---------------------------------------------------------------------------------

QVariant SidebarItemModel::data(const QModelIndex& index, int role) const {
    const Section* section = sectionOf(index);
    if (!section) return {};
    const Kind rowKind = kind(index);
    if (role == KindRole) return int(rowKind);
    // Headers and placeholders are answered inside this switch. Only an app row gets past it,
    // because a placeholder's row 0 has no entry in apps to read.
    switch (rowKind) {
        case Kind::header:
            switch (role) {
                case Qt::DisplayRole:
                case Qt::AccessibleTextRole: return section->title;
                case TargetKeyRole: return section->key;
                case SymbolRole: return section->folder ? QStringLiteral("folder") : QVariant();
                default: return {};
            }
        case Kind::placeholder:
            return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? kPlaceholderText : QVariant();
        case Kind::app: break;
    }
    const StoreApp& row = section->apps[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole: return qs(row.name);
        case Qt::AccessibleTextRole: return qs(row.name) + QStringLiteral(", ") + subtitle(row);
        case AppIdRole: return qlonglong(row.id.rawValue);
        case SymbolRole: return platformSymbol(row);
        case SubtitleRole: return subtitle(row);
        case TemporaryRole: return isTemporary(row);
        // An app without an icon address gives an empty QVariant, so a delegate can tell that
        // apart from a text.
        case IconUrlRole: return row.iconURL ? QVariant(qs(*row.iconURL)) : QVariant();
        default: return {};
    }
}

Qt::ItemFlags SidebarItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (kind(index)) {
        // Among the rows, only headers take drops and only apps can be selected or dragged.
        case Kind::header: return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
        case Kind::app: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
        case Kind::placeholder: return Qt::ItemIsEnabled;
    }
    return Qt::NoItemFlags;
}

QStringList SidebarItemModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* SidebarItemModel::mimeData(const QModelIndexList& indexes) const {
    QStringList ids;
    for (const QModelIndex& index : indexes) {
        // Rows that are not apps are skipped. If none is left, the result is null, and Qt's item
        // views then start no drag.
        if (const StoreApp* row = app(index)) ids.push_back(QString::number(row->id.rawValue));
    }
    if (ids.isEmpty()) return nullptr;
    auto* data = new QMimeData();
    // Two apps become "1001\n2003". SidebarActions::droppedAppIds accepts one number per text, so
    // the text has to be split at the line breaks before it gets there.
    data->setText(ids.join(QLatin1Char('\n')));
    return data;
}

}
