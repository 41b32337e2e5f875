#include "app/keywords/SummaryStripView.hpp"

#include <QHBoxLayout>

#include "app/design/StatTile.hpp"
#include "app/keywords/KeywordSummary.hpp"

namespace kestravo {

using namespace palvenor;

SummaryStripView::SummaryStripView(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("keywordSummary"));
    row_->setContentsMargins(20, 12, 20, 12);
    row_->setSpacing(12);
}

void SummaryStripView::setRows(const std::vector<TrackedKeywordRow>& rows) {
    // A refresh pass sets the rows on every commit: only the tiles whose figures changed are made
    // anew.
    auto tiles = summaryTiles(rows);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (i < tiles_.size() && tiles[i] == tiles_[i]) continue;
        auto* view = makeTile(tiles[i]);
        if (i < tiles_.size()) {
            QWidget* old = row_->itemAt(int(i))->widget();
            delete row_->replaceWidget(old, view);
            delete old;
        } else {
            row_->addWidget(view, 1);
        }
    }
    while (row_->count() > int(tiles.size())) {
        QLayoutItem* item = row_->takeAt(row_->count() - 1);
        delete item->widget();
        delete item;
    }
    tiles_ = std::move(tiles);
}

QWidget* SummaryStripView::makeTile(const SummaryTile& tile) {
    const Paint tint = tile.tint == SummaryTile::Tint::green ? Paint::system(SystemColor::green)
                       : tile.tint == SummaryTile::Tint::red ? Paint::system(SystemColor::red)
                                                             : Paint::system(SystemColor::label);
    auto* view = new StatTile(tile.title, tile.value, tile.detail, tint, this);
    view->setAccessibleName(tile.title + QStringLiteral(": ") + tile.value);
    return view;
}

}
