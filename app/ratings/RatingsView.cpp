/*
 * Joins the toolbar, the storefront list and the history pane around one shared RatingsViewModel:
 * the model holds the data, this widget the selected app. Selecting an app while visible or
 * showing the screen leads to open() on the model, hiding it leads to close(), and requests from
 * the two panes lead to a plain load(). Signals from the model come back to set the search field
 * and the update button.
 */
#include "app/ratings/RatingsView.hpp"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/FieldBed.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/SymbolView.hpp"
#include "app/ratings/RatingsHistoryView.hpp"
#include "app/ratings/RatingsStorefrontsView.hpp"
#include "app/ratings/RatingsText.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "kit/ui/HazelButtons.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kStorefrontsMinimum = 380;
constexpr int kStorefrontsIdeal = 440;
constexpr int kStorefrontsMaximum = 560;
constexpr int kHistoryMinimum = 420;

}

RatingsView::RatingsView(RatingsViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // toolbar() creates search_, updating_ and update_, so it has to run before the connections
    // and the showUpdateButton() call below, which use them.
    column->addWidget(toolbar());

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    auto* storefronts = new RatingsStorefrontsView(model_, split);
    storefronts->setMinimumWidth(kStorefrontsMinimum);
    storefronts->setMaximumWidth(kStorefrontsMaximum);
    split->addWidget(storefronts);
    auto* history = new RatingsHistoryView(model_, split);
    history->setMinimumWidth(kHistoryMinimum);
    split->addWidget(history);
    // Index 1 is the history pane: it takes the extra width when the window grows, while the
    // storefront list stays within its maximum.
    split->setStretchFactor(1, 1);
    split->setSizes({kStorefrontsIdeal, kHistoryMinimum * 2});
    column->addWidget(split, 1);

    connect(storefronts, &RatingsStorefrontsView::chartCountryChosen, this, &RatingsView::reload);
    connect(history, &RatingsHistoryView::reloadNeeded, this, &RatingsView::reload);
    connect(&model_, &RatingsViewModel::isSweepingChanged, this, &RatingsView::showUpdateButton);
    // This is the way back from the model to the field; bindFieldText in toolbar() is the way in.
    // The two do not chase each other, because setSearch() emits nothing when the text is
    // unchanged.
    connect(&model_, &RatingsViewModel::searchChanged, this,
            [this] { showFieldText(search_, QString::fromStdString(model_.search())); });
    showUpdateButton();
}

QWidget* RatingsView::toolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addStretch();

    auto* field = new QWidget(bar);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    fieldRow->addWidget(
        new SymbolView(QStringLiteral("magnifyingglass"), 13, Paint::system(SystemColor::secondaryLabel), field));
    search_ = new QLineEdit(field);
    search_->setObjectName(QStringLiteral("ratingsSearch"));
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search countries"));
    search_->setAccessibleName(QStringLiteral("Search countries"));
    search_->setText(QString::fromStdString(model_.search()));
    fieldRow->addWidget(search_);
    auto* bed = new FieldBed(field, 8, 4, bar);
    bed->setFixedWidth(220);
    row->addWidget(bed);

    // While ratings are collected, a small spinner stands 6 points before "Updating…".
    auto* update = new QHBoxLayout();
    update->setSpacing(6);
    updating_ = new BusySpinner(14, bar);
    updating_->setObjectName(QStringLiteral("ratingsUpdating"));
    update->addWidget(updating_, 0, Qt::AlignVCenter);
    update_ = new HazelCapsuleButton(QStringLiteral("Update Ratings"), hazelCapsule(), bar);
    update_->setObjectName(QStringLiteral("ratingsUpdate"));
    update_->setToolTip(
        plainToolTip(QStringLiteral("Collect today's ratings from every storefront (about 2 minutes)")));
    update->addWidget(update_);
    row->addLayout(update);

    bindFieldText(search_, [this](const QString& text) { model_.setSearch(text.toStdString()); });
    // app_ is read at the moment of the click, so the collection is for the app selected then, not
    // the one selected when the toolbar was built.
    connect(update_, &QAbstractButton::clicked, this, [this] {
        if (app_) model_.sweep(*app_);
    });
    return bar;
}

void RatingsView::setSelectedApp(std::optional<AppID> app) {
    // Selecting the same app again must not reach open(), which would cancel a first collection
    // that is still running.
    if (app == app_) return;
    app_ = app;
    showUpdateButton();
    // While hidden, the app is just remembered; showEvent() opens it later, so no collection
    // starts for a screen that is not shown.
    if (isVisible()) model_.open(app_);
}

// A window that is minimised and restored hides and shows its widgets too (spontaneously): the
// screen stays, and so does its collection.
void RatingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) model_.open(app_);
}

void RatingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // close() stops a first collection but not one started by the button, which runs on in the
    // background.
    if (!event->spontaneous()) model_.close();
}

void RatingsView::showUpdateButton() {
    updating_->setVisible(model_.isSweeping());
    update_->setText(RatingsText::updateButton(model_.isSweeping()));
    // isSweeping() belongs to the model, not to one app, so the button also stays disabled after
    // switching to another app during a collection.
    update_->setEnabled(!model_.isSweeping() && app_.has_value());
    update_->updateGeometry();
}

// This calls load() and not open(), so a new chart country or a reload from the history pane
// leaves a running first collection alone.
void RatingsView::reload() { model_.load(app_); }

}
