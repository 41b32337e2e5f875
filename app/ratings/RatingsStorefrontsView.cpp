/*
 * Shows the overall rating figures above a table of storefronts, and ties the table's selected row
 * to the storefront being charted. Summary changes update the tiles, the footnote and the choice
 * between table, progress panel and empty state. Selection runs both ways: a user's click is
 * written to the view model and announced with chartCountryChosen, while a change from the model
 * or a table reset selects the matching row silently. That silence keeps the two directions from
 * triggering each other.
 */
#include "app/ratings/RatingsStorefrontsView.hpp"

#include <QHeaderView>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/format/DisplayFormat.hpp"
#include "app/ratings/RatingsCountryDelegate.hpp"
#include "app/ratings/RatingsCountryTableModel.hpp"
#include "app/ratings/RatingsTileView.hpp"
#include "app/ratings/RatingsText.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The values are stack indexes, so they must follow the order in which the constructor adds the
// pages.
enum Page { tablePage, collectingPage, emptyPage };

}

RatingsStorefrontsView::RatingsStorefrontsView(RatingsViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* tiles = new QHBoxLayout();
    tiles->setContentsMargins(0, 18, 0, 18);
    tiles->setSpacing(0);
    total_ = new RatingsTileView(QStringLiteral("Ratings"), Paint::system(SystemColor::label), this);
    total_->setObjectName(QStringLiteral("ratingsTotalTile"));
    average_ = new RatingsTileView(QStringLiteral("Average Rating"), Paint::system(SystemColor::green), this);
    average_->setObjectName(QStringLiteral("ratingsAverageTile"));
    tiles->addWidget(total_, 1);
    tiles->addWidget(average_, 1);
    column->addLayout(tiles);
    column->addWidget(new Divider(this));

    stack_ = new QStackedWidget(this);
    table_ = new QTableView(stack_);
    table_->setObjectName(QStringLiteral("ratingsStorefronts"));
    table_->setAccessibleName(QStringLiteral("Storefronts"));
    table_->setTabKeyNavigation(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setAlternatingRowColors(true);
    table_->setShowGrid(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    // Created before this view connects to summaryChanged. Qt calls slots in connection order, so
    // the rows are already refreshed when showSummary() runs.
    rows_ = new RatingsCountryTableModel(model_, table_);
    table_->setModel(rows_);
    table_->setItemDelegate(new RatingsCountryDelegate(table_));
    QHeaderView* header = table_->horizontalHeader();
    // The header has sections only once the model is set, so this must follow setModel(). The
    // country column takes the width the two figure columns leave.
    header->setSectionResizeMode(RatingsCountryTableModel::country, QHeaderView::Stretch);
    header->setMinimumSectionSize(100);
    header->resizeSection(RatingsCountryTableModel::ratings, 120);
    header->resizeSection(RatingsCountryTableModel::average, 120);
    stack_->addWidget(table_);
    stack_->addWidget(collectingPanel());
    empty_ =
        new PalvenorEmptyState(QStringLiteral("star"), QStringLiteral("No ratings yet"), QString(), nullptr, stack_);
    empty_->setObjectName(QStringLiteral("ratingsEmptyState"));
    stack_->addWidget(empty_);
    column->addWidget(stack_, 1);

    footnote_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                             Paint::system(SystemColor::secondaryLabel), this);
    footnote_->setObjectName(QStringLiteral("ratingsFootnote"));
    footnote_->setContentsMargins(8, 8, 8, 8);
    column->addWidget(footnote_);

    connect(&model_, &RatingsViewModel::summaryChanged, this, &RatingsStorefrontsView::showSummary);
    // The summary is unchanged when a sweep starts or ends, so only the page has to be chosen
    // again.
    connect(&model_, &RatingsViewModel::isSweepingChanged, this, &RatingsStorefrontsView::showEmptyState);
    connect(&model_, &RatingsViewModel::chartCountryChanged, this, &RatingsStorefrontsView::selectChartCountry);
    // A reset clears the selection without emitting selectionChanged, so the charted storefront
    // survives in the view model and its row can be found again, perhaps at another position.
    connect(rows_, &QAbstractItemModel::modelReset, this, &RatingsStorefrontsView::selectChartCountry);
    // The selection model exists only after setModel(), and another setModel() call would replace
    // it and leave this connection behind.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RatingsStorefrontsView::selectionEdited);
    showSummary();
    selectChartCountry();
}

QWidget* RatingsStorefrontsView::collectingPanel() {
    auto* panel = new QWidget(stack_);
    panel->setObjectName(QStringLiteral("ratingsCollecting"));
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    auto* progress = new QProgressBar(panel);
    // An equal minimum and maximum of 0 make the bar a busy indicator, without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    progress->setAccessibleName(QStringLiteral("Collecting ratings"));
    column->addWidget(progress, 0, Qt::AlignHCenter);
    auto* label =
        new KitLabel(QStringLiteral(u"Collecting ratings from every storefront\u2026"),
                     rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::secondaryLabel), panel);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch();
    return panel;
}

void RatingsStorefrontsView::showSummary() {
    const RatingsSummary& summary = model_.summary();
    // Empty for a missing or zero change, in which case the tile gets the total alone.
    const auto change = RatingsText::groupedChange(summary.totalChange);
    total_->showFigure(QString::fromStdString(compactCount(summary.totalRatings)),
                       change ? std::optional(std::pair(change->text, change->up)) : std::nullopt);
    average_->showFigure(RatingsText::averageTile(summary.averageRating), std::nullopt);
    // Before the first collection there is no day to name, so the footnote is hidden rather than
    // shown with a gap.
    footnote_->setVisible(summary.lastUpdate.has_value());
    footnote_->setText(RatingsText::footnote(summary));
    showEmptyState();
}

// Also called when only the sweeping state changes, so it reads both inputs afresh.
void RatingsStorefrontsView::showEmptyState() {
    const auto empty = RatingsText::emptyTable(model_.summary(), model_.isSweeping());
    switch (empty) {
        case RatingsText::EmptyTable::none: stack_->setCurrentIndex(tablePage); break;
        case RatingsText::EmptyTable::collecting: stack_->setCurrentIndex(collectingPage); break;
        // Covers noRatingsYet and neverCollected, which share a page and differ only in the
        // description.
        default:
            empty_->messageLabel()->setText(RatingsText::emptyTableDescription(model_.summary()));
            stack_->setCurrentIndex(emptyPage);
    }
}

// Carries the model's choice into the table. When the search hides the charted storefront, rowOf()
// gives -1 and the selection is cleared, but the chart keeps its storefront.
void RatingsStorefrontsView::selectChartCountry() {
    // Stops selectionEdited() from taking this change for a user's choice. Without it, a
    // storefront hidden by the search would be cleared from the model as well.
    const QSignalBlocker quiet(table_->selectionModel());
    const int row = model_.chartCountry() ? rows_->rowOf(*model_.chartCountry()) : -1;
    if (row < 0) {
        table_->clearSelection();
    } else {
        table_->selectRow(row);
    }
    // The blocker also silences the view's own selection handling, so the highlight has to be
    // repainted explicitly.
    table_->viewport()->update();
}

// Turns the selected row into a storefront code, or into an empty value for all storefronts when
// no row is selected.
void RatingsStorefrontsView::selectionEdited() {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    std::optional<std::string> code;
    if (!selected.isEmpty()) code = selected.first().data(RatingsCountryTableModel::CodeRole).toString().toStdString();
    // Selecting what is already charted must not cause another read.
    if (code == model_.chartCountry()) return;
    // The model is updated before the signal, so a listener that reloads finds the new storefront.
    // The model's own change signal leads back to selectChartCountry(), whose blocker ends the
    // loop there.
    model_.setChartCountry(std::move(code));
    Q_EMIT chartCountryChosen();
}

}
