/*
 * Lays out two panes in a splitter, the candidate keywords on the left and a scrolling draft
 * editor on the right, over one view model held by reference. After construction the model's
 * signals drive it: a new selection rewrites the header, and new candidates choose between the
 * list and the empty state. Show and hide events become at most one open watch on the model, which
 * the destructor gives back if it is still open.
 */
#include "app/optimizer/OptimizerView.hpp"

#include <QListView>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/design/ScrollColumn.hpp"
#include "app/optimizer/OptimizerCandidateDelegate.hpp"
#include "app/optimizer/OptimizerCandidateListModel.hpp"
#include "app/optimizer/OptimizerDraftView.hpp"
#include "app/optimizer/OptimizerText.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kCandidatesMinimum = 280;
constexpr int kCandidatesIdeal = 320;
constexpr int kCandidatesMaximum = 420;
constexpr int kDraftMinimum = 520;

}

OptimizerView::OptimizerView(OptimizerViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    // Must run before the connections and showCandidates() below, because it creates header_ and
    // candidates_, which they dereference without a check.
    split->addWidget(candidatesPane());

    auto* scroll = new ScrollColumn(QStringLiteral("App Store metadata"), split);
    scroll->setObjectName(QStringLiteral("optimizerDraftScroll"));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setMinimumWidth(kDraftMinimum);
    scroll->setWidget(new OptimizerDraftView(model_, scroll));
    split->addWidget(scroll);
    // Pane 1, the draft, is the only one with a stretch factor, so it takes the extra width when
    // the window grows.
    split->setStretchFactor(1, 1);
    // Starts at 320 and 1040; the splitter treats these as proportions when its real width differs
    // from their sum.
    split->setSizes({kCandidatesIdeal, kDraftMinimum * 2});
    layout->addWidget(split);

    connect(&model_, &OptimizerViewModel::selectionChanged, this,
            [this] { header_->setText(QString::fromStdString(OptimizerText::candidatesHeader(model_.marketKey()))); });
    connect(&model_, &OptimizerViewModel::candidatesChanged, this, &OptimizerView::showCandidates);
    // The model may hold candidates from before the connection, and no signal will come for those,
    // so the page is chosen once by hand.
    showCandidates();
}

// By the time QWidget's destructor hides the widget, this class's hideEvent can no longer be
// reached, so an open watch is given back here. The model must therefore outlive the view.
OptimizerView::~OptimizerView() { watch(false); }

void OptimizerView::showEvent(QShowEvent* event) {
    watch(true);
    QWidget::showEvent(event);
}

void OptimizerView::hideEvent(QHideEvent* event) {
    watch(false);
    QWidget::hideEvent(event);
}

void OptimizerView::watch(bool watching) {
    // The model counts its watchers, so a second show without a hide must not add one more, and a
    // destructor that follows a hide must not take one off.
    if (watching == watching_) return;
    watching_ = watching;
    model_.watch(watching);
}

QWidget* OptimizerView::candidatesPane() {
    auto* pane = new QWidget(this);
    pane->setMinimumWidth(kCandidatesMinimum);
    pane->setMaximumWidth(kCandidatesMaximum);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(14, 14, 14, 14);
    header->setSpacing(3);
    header->addWidget(new KitLabel(QStringLiteral("Target keywords"), rampFont(PalvenorType::Style::headline),
                                   Paint::system(SystemColor::label), pane));
    header_ = new KitLabel(QString::fromStdString(OptimizerText::candidatesHeader(model_.marketKey())),
                           rampFont(PalvenorType::Style::footnote), Paint::system(SystemColor::secondaryLabel), pane);
    header_->setObjectName(QStringLiteral("optimizerCandidatesHeader"));
    header_->setWordWrap(true);
    header->addWidget(header_);
    column->addLayout(header);
    column->addWidget(new Divider(pane));

    candidates_ = new QStackedWidget(pane);
    list_ = new QListView(candidates_);
    list_->setObjectName(QStringLiteral("optimizerCandidateList"));
    list_->setAccessibleName(QStringLiteral("Target keywords"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // The list measures one row and uses its size for the rest, so the delegate must give every
    // row the same height.
    list_->setUniformItemSizes(true);
    list_->setModel(new OptimizerCandidateListModel(model_, list_));
    list_->setItemDelegate(new OptimizerCandidateDelegate(list_));
    // The order of the two addWidget calls fixes the page numbers, list 0 and empty state 1, that
    // showCandidates() relies on.
    candidates_->addWidget(list_);
    auto* empty = new PalvenorEmptyState(
        QStringLiteral("text.magnifyingglass"), QStringLiteral("No tracked keywords"),
        QStringLiteral("Track keywords first, then come back to build metadata for them."), nullptr, candidates_);
    empty->setObjectName(QStringLiteral("optimizerEmptyState"));
    candidates_->addWidget(empty);
    column->addWidget(candidates_, 1);
    return pane;
}

void OptimizerView::showCandidates() { candidates_->setCurrentIndex(model_.candidates().empty() ? 1 : 0); }

}
