#pragma once

#include <QPointer>
#include <QTreeView>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/FolderRepository.hpp"

class QMimeData;

namespace kestravo {

class SidebarItemModel;

// The sidebar's source list over its item model: every section open, app rows selectable and
// draggable, section headers the only drop targets. Drops are taken only from this list's own
// drag: a drag that carries the same text from anywhere else is refused.
class SidebarListView : public QTreeView {
    Q_OBJECT

public:
    // Moves the dropped texts' apps into the folder (none: a section); false when it takes none.
    using DropHandler = std::function<bool(const std::vector<std::string>& texts, std::optional<AppFolder> folder)>;

    explicit SidebarListView(SidebarItemModel& items, QWidget* parent = nullptr);

    void setDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }
    // The key of the header the list's own drag is over; empty when none.
    const QString& dropTarget() const { return dropTarget_; }
    // Sets the header under a drag; leaving a header clears the key only if it is still that
    // header's (another may have been entered meanwhile).
    void setDropTargeted(bool targeted, const QString& key);

    // What a drag of the app row offers (its identifier as plain text), held as this list's drag
    // until endDrag; none for any other row.
    QMimeData* beginDrag(const QModelIndex& index);
    void endDrag();

Q_SIGNALS:
    void dropTargetChanged();

protected:
    // Clicking a header, a placeholder or the space below the rows leaves the selection alone.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The header under the point when the event carries this list's own drag; invalid otherwise.
    QModelIndex ownDropHeader(const QDropEvent* event) const;
    void trackDrag(QDragMoveEvent* event);

    SidebarItemModel& items_;
    DropHandler dropHandler_;
    QString dropTarget_;
    QPointer<QMimeData> dragInFlight_;
};

}
