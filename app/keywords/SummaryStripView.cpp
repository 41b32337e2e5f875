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
    while (auto* item = row_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& tile : summaryTiles(rows)) {
        const Paint tint = tile.tint == SummaryTile::Tint::green ? Paint::system(SystemColor::green)
                           : tile.tint == SummaryTile::Tint::red ? Paint::system(SystemColor::red)
                                                                 : Paint::system(SystemColor::label);
        auto* view = new StatTile(tile.title, tile.value, tile.detail, tint, this);
        view->setAccessibleName(tile.title + QStringLiteral(": ") + tile.value);
        row_->addWidget(view, 1);
    }
}

}
