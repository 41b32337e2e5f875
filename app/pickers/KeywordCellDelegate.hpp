#pragma once

#include "app/design/RowDelegate.hpp"

#include "app/format/KeywordCellText.hpp"

namespace kestravo {

// Draws one kind of keyword cell from the roles of KeywordCellRole: a score with its origin and
// bar (or the pending dash), the rank badge, or a search position ("#12", "200+").
class KeywordCellDelegate : public RowDelegate {
    Q_OBJECT

public:
    enum class Cell { popularity, difficulty, rank, position };

    explicit KeywordCellDelegate(Cell cell, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Cell cell_;
};

}
