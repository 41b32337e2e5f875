#pragma once

#include "app/design/RowDelegate.hpp"

namespace kestravo {

class ExplorerTableModel;

// Draws the explorer's cells: the term with its "Tracked" chip, popularity and difficulty
// badges, the app's rank, the apps count, the source and the category.
class ExplorerDelegate : public RowDelegate {
    Q_OBJECT

public:
    ExplorerDelegate(const ExplorerTableModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QString help(const QModelIndex& index) const;

    const ExplorerTableModel& model_;
};

}
