/*
 * Shows the figures computed from the keyword rows as a row of tiles, creating tile widgets on
 * first need and updating them in place afterwards. setRows compares the new figures with those
 * kept from the last call, so both lists and the widgets share one index order.
 */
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

namespace {

// There is no default case, so compilers that check switches can point out a tint added later;
// primary leaves the switch for the label colour.
Paint paintOf(SummaryTile::Tint tint) {
    switch (tint) {
    case SummaryTile::Tint::green: return Paint::system(SystemColor::green);
    case SummaryTile::Tint::red: return Paint::system(SystemColor::red);
    case SummaryTile::Tint::primary: break;
    }
    return Paint::system(SystemColor::label);
}

}

void SummaryStripView::setRows(const std::vector<TrackedKeywordRow>& rows) {
    // A refresh pass sets the rows on every commit: only the tiles whose figures changed are
    // touched, and in place.
    auto tiles = summaryTiles(rows);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const SummaryTile& tile = tiles[i];
        if (i < tiles_.size() && tile == tiles_[i]) continue;
        if (i < views_.size()) {
            views_[i]->set(tile.title, tile.value, tile.detail, paintOf(tile.tint));
        } else {
            views_.push_back(new StatTile(tile.title, tile.value, tile.detail, paintOf(tile.tint), this));
            row_->addWidget(views_.back(), 1);
        }
    }
    // Stored after the loop, which needs the previous figures to compare with.
    tiles_ = std::move(tiles);
}

}
