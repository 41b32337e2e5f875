/*
 * Shows the sidebar's model as a tree that stays open and lets app rows be dragged onto section
 * headers. startDrag marks its mime data as the list's own drag, and the enter, move and drop
 * handlers compare the event's data with that mark. While the drag runs, they keep the key of the
 * header under it and announce its changes. A drop hands the texts and the header's folder to the
 * drop handler, whose answer decides whether the event is accepted.
 */
#include "app/library/SidebarListView.hpp"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

#include "app/library/SidebarItemModel.hpp"

namespace kestravo {

SidebarListView::SidebarListView(SidebarItemModel& items, QWidget* parent) : QTreeView(parent), items_(items) {
    setModel(&items_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    expandAll();
    // A reset makes the view forget which sections were open, and setItemsExpandable(false) leaves
    // the user no way to reopen them. Connecting after setModel lets the view's own reset handling
    // run first.
    connect(&items_, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
}

void SidebarListView::setDropTargeted(bool targeted, const QString& key) {
    if (targeted) {
        if (dropTarget_ == key) return;
        dropTarget_ = key;
    } else {
        // With "own" as the target, leaving "folder-3" changes nothing. Callers here pass
        // dropTarget_ itself as the key, so clearing it empties key too; don't read key after
        // that.
        if (dropTarget_ != key || key.isEmpty()) return;
        dropTarget_.clear();
    }
    viewport()->update();
    Q_EMIT dropTargetChanged();
}

QItemSelectionModel::SelectionFlags SidebarListView::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
    if (!(items_.flags(index) & Qt::ItemIsSelectable)) return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

// ---- Dragging ---------------------------------------------------------------------------------

QMimeData* SidebarListView::beginDrag(const QModelIndex& index) {
    QMimeData* data = items_.mimeData({index});
    dragInFlight_ = data;
    return data;
}

void SidebarListView::endDrag() {
    dragInFlight_ = nullptr;
    setDropTargeted(false, dropTarget_);
}

void SidebarListView::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    QMimeData* data = beginDrag(index);
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualRect(index)));
    // Nothing leaves the list on a drop, so a move never removes a row here.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // exec returns only when the drag is over, however it ended, so a cancelled drag loses its
    // mark and highlight too.
    endDrag();
}

// ---- Dropping ---------------------------------------------------------------------------------

QModelIndex SidebarListView::ownDropHeader(const QDropEvent* event) const {
    // An item view's drop events reach it through its viewport, in viewport coordinates.
    if (!dragInFlight_ || event->mimeData() != dragInFlight_.data()) return {};
    const QModelIndex index = indexAt(event->position().toPoint());
    return items_.kind(index) == SidebarItemModel::Kind::header && index.isValid() ? index : QModelIndex();
}

void SidebarListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!dragInFlight_ || event->mimeData() != dragInFlight_.data()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    trackDrag(event);
}

void SidebarListView::dragMoveEvent(QDragMoveEvent* event) { trackDrag(event); }

void SidebarListView::trackDrag(QDragMoveEvent* event) {
    const QModelIndex header = ownDropHeader(event);
    if (!header.isValid()) {
        setDropTargeted(false, dropTarget_);
        event->ignore();
        return;
    }
    setDropTargeted(true, items_.targetKey(header));
    event->acceptProposedAction();
}

void SidebarListView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTargeted(false, dropTarget_);
    event->accept();
}

void SidebarListView::dropEvent(QDropEvent* event) {
    const QModelIndex header = ownDropHeader(event);
    setDropTargeted(false, dropTarget_);
    std::vector<std::string> texts;
    for (const QString& line : event->mimeData()->text().split(QLatin1Char('\n'))) texts.push_back(line.toStdString());
    // Evaluated left to right: the handler runs only for a valid header, and a header without a
    // folder passes none.
    if (!header.isValid() || !dropHandler_ || !dropHandler_(texts, items_.folder(header))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

}
