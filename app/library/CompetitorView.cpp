/*
 * Lays out the competitor screen and connects it to its view model. A stacked layout switches
 * between an invitation to add a competitor and the working screen, depending on the list passed
 * to setCompetitors. Clicks go to the model, which does the analysis, metadata check and tracking;
 * its change signals come back to refresh(), which sets the controls from the model's current
 * state. The selected app and market arrive through setSelection, and Analyze and Track stay
 * disabled without an app. The choice of competitor lives in the combo box itself and is read back
 * through chosenCompetitor().
 */
#include "app/library/CompetitorView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/design/SheetDialog.hpp"
#include "app/library/CompetitorChangesView.hpp"
#include "app/library/CompetitorTableModel.hpp"
#include "app/library/CompetitorViewModel.hpp"
#include "app/pickers/KeywordCellDelegate.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Centres the button between two stretches. Adding it to the row makes it a child of the new
// widget, so a button created without a parent gets its owner here.
QWidget* actionsOf(QWidget* button) {
    auto* actions = new QWidget();
    auto* row = new QHBoxLayout(actions);
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
    return actions;
}

}

CompetitorView::CompetitorView(CompetitorViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    pages_ = new QStackedLayout(this);

    auto* add = capsuleButton(QStringLiteral("Add Competitor"), HazelCapsuleButtonStyle::Prominence::accent,
                              std::nullopt, "competitorAddCompetitor", nullptr);
    noCompetitors_ = new PalvenorEmptyState(
        QStringLiteral("person.2"), QStringLiteral("No competitors yet"),
        QStringLiteral(
            "Add a competitor's App Store link (with Type set to \u201CCompetitor\u201D) to see which keywords they "
            "rank for and you don't."),
        actionsOf(add), this);
    noCompetitors_->setObjectName(QStringLiteral("competitorNoCompetitors"));
    // The first page added is the current one, so this page shows until setCompetitors brings a
    // list with entries.
    pages_->addWidget(noCompetitors_);

    screen_ = new QWidget(this);
    auto* column = new QVBoxLayout(screen_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolRow());
    column->addWidget(new Divider(screen_));
    changes_ = new CompetitorChangesView(screen_);
    changes_->setObjectName(QStringLiteral("competitorChanges"));
    column->addWidget(changes_);
    // Shown and hidden together with the changes; otherwise it would lie right against the divider
    // above while there are none.
    auto* changesDivider = new Divider(screen_);
    column->addWidget(changesDivider);

    rows_ = new CompetitorTableModel(model_, this);
    table_ = insetTable(rows_, "competitorTable", QStringLiteral("Candidate keywords"), screen_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once, and Track takes them all.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Enabling sorting makes the table sort at once by the header's current indicator. Clearing
    // the indicator afterwards passes -1 to the model's sort, which the model takes as the
    // analysis's order.
    table_->setSortingEnabled(true);
    // No column sorts until a header is clicked: the rows keep the analysis's order.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->horizontalHeader()->setSectionResizeMode(CompetitorTableModel::keyword, QHeaderView::Stretch);
    using Cell = KeywordCellDelegate::Cell;
    const std::pair<int, Cell> cells[] = {{CompetitorTableModel::theirRank, Cell::position},
                                          {CompetitorTableModel::yourRank, Cell::position},
                                          {CompetitorTableModel::popularity, Cell::popularity},
                                          {CompetitorTableModel::difficulty, Cell::difficulty}};
    for (const auto& [columnIndex, cell] : cells) {
        // A view does not own its delegates, so the table is given as their parent to delete them.
        table_->setItemDelegateForColumn(columnIndex, new KeywordCellDelegate(cell, table_));
    }
    table_->setColumnWidth(CompetitorTableModel::theirRank, 90);
    table_->setColumnWidth(CompetitorTableModel::yourRank, 90);
    table_->setColumnWidth(CompetitorTableModel::popularity, 120);
    table_->setColumnWidth(CompetitorTableModel::difficulty, 120);
    column->addWidget(table_, 1);
    // The layout sits on the viewport, so the empty message covers the area of the rows and leaves
    // the header visible.
    auto* overlay = new QVBoxLayout(table_->viewport());
    noRows_ = new PalvenorEmptyState(
        QStringLiteral("wand.and.stars"), QStringLiteral("Analyze a competitor"),
        QStringLiteral("Kestravo pulls keywords from their title and subtitle and checks where both of you rank."),
        nullptr, table_->viewport());
    noRows_->setObjectName(QStringLiteral("competitorNoRows"));
    overlay->addWidget(noRows_);
    pages_->addWidget(screen_);

    connect(add, &QAbstractButton::clicked, this, &CompetitorView::addCompetitorRequested);
    // A changed selection affects nothing but the Track button, so the full refresh is not needed.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CompetitorView::refreshTrack);
    connect(&model_, &CompetitorViewModel::analyzingChanged, this, &CompetitorView::refresh);
    connect(&model_, &CompetitorViewModel::progressChanged, this, &CompetitorView::refresh);
    // The table model connected to this signal first, in its constructor. Slots run in the order
    // they were connected, so the rows are already filtered when refresh() counts them.
    connect(&model_, &CompetitorViewModel::gapsOnlyChanged, this, &CompetitorView::refresh);
    connect(&model_, &CompetitorViewModel::statusMessageChanged, this, &CompetitorView::refresh);
    connect(&model_, &CompetitorViewModel::errorMessageChanged, this, &CompetitorView::refresh);
    // The empty message depends on the row count, so changes of the table model lead to a refresh
    // as well.
    connect(rows_, &QAbstractItemModel::modelReset, this, &CompetitorView::refresh);
    connect(rows_, &QAbstractItemModel::rowsInserted, this, &CompetitorView::refresh);
    connect(&model_, &CompetitorViewModel::metadataChangesChanged, this, [this, changesDivider] {
        changes_->setChanges(model_.metadataChanges());
        changesDivider->setVisible(!model_.metadataChanges().empty());
    });
    // The signal covers later changes; what the model holds already is shown here.
    changes_->setChanges(model_.metadataChanges());
    changesDivider->setVisible(!model_.metadataChanges().empty());
    // Has to come last, since refresh() touches the tool row, the table and the empty message, all
    // of which must exist by then.
    refresh();
}

QWidget* CompetitorView::buildToolRow() {
    auto* tools = new QWidget(screen_);
    auto* row = new QHBoxLayout(tools);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(10);
    competitor_ = new QComboBox(tools);
    competitor_->setObjectName(QStringLiteral("competitorPicker"));
    competitor_->setAccessibleName(QStringLiteral("Competitor"));
    competitor_->setMaximumWidth(260);
    row->addWidget(competitor_);
    analyze_ = capsuleButton(QStringLiteral("Analyze"), HazelCapsuleButtonStyle::Prominence::accent, std::nullopt,
                             "competitorAnalyze", tools);
    row->addWidget(analyze_);
    busy_ = new BusySpinner(14, tools);
    row->addWidget(busy_);
    stop_ = capsuleButton(QStringLiteral("Stop"), HazelCapsuleButtonStyle::Prominence::secondary, std::nullopt,
                          "competitorStop", tools);
    row->addWidget(stop_);
    gapsOnly_ = new QCheckBox(QStringLiteral("Gaps only"), tools);
    gapsOnly_->setObjectName(QStringLiteral("competitorGapsOnly"));
    gapsOnly_->setToolTip(
        plainToolTip(QStringLiteral("Keywords where they rank in the top 10 and you don't rank in the top 20")));
    row->addWidget(gapsOnly_);
    message_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                            Paint::system(SystemColor::secondaryLabel), tools);
    message_->setObjectName(QStringLiteral("competitorMessage"));
    // Ignored width lets the message take the space left over without a long text widening the
    // row.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(message_, 1);
    auto* check = capsuleButton(QStringLiteral("Check Metadata"), HazelCapsuleButtonStyle::Prominence::secondary,
                                std::nullopt, "competitorCheckMetadata", tools);
    check->setToolTip(plainToolTip(QStringLiteral("Look for title and subtitle changes")));
    row->addWidget(check);
    track_ = capsuleButton(QStringLiteral("Track"), HazelCapsuleButtonStyle::Prominence::secondary, std::nullopt,
                           "competitorTrack", tools);
    row->addWidget(track_);

    connect(analyze_, &QAbstractButton::clicked, this, [this] {
        const auto competitor = chosenCompetitor();
        // Repeats the conditions that enable the button, because both optionals are dereferenced
        // here.
        if (competitor && selectedApp_ && !model_.isAnalyzing()) model_.analyze(*competitor, *selectedApp_, market_);
    });
    connect(stop_, &QAbstractButton::clicked, &model_, &CompetitorViewModel::stopAnalysis);
    connect(gapsOnly_, &QCheckBox::toggled, &model_, &CompetitorViewModel::setGapsOnly);
    // Takes the market alone; the competitor chosen in the box does not matter to this check.
    connect(check, &QAbstractButton::clicked, this, [this] { model_.checkMetadata(market_); });
    connect(track_, &QAbstractButton::clicked, this, [this] {
        if (selectedApp_) model_.track(selectedTerms(), *selectedApp_, market_);
    });
    connect(competitor_, &QComboBox::currentIndexChanged, this, &CompetitorView::refresh);
    return tools;
}

void CompetitorView::setCompetitors(const std::vector<StoreApp>& competitors) {
    // Read before the box is cleared, as the choice is kept by identifier and not by position.
    // With 20 chosen from 10, 20, a new list 5, 10, 20 selects index 2. If the chosen app is gone,
    // findData gives -1 and nothing is selected.
    const auto chosen = chosenCompetitor();
    competitors_ = competitors;
    // Clearing and filling the box change its current index. Blocked signals keep refresh() from
    // running on a half-filled list; it is called once at the end instead.
    const QSignalBlocker blocker(competitor_);
    competitor_->clear();
    for (const StoreApp& app : competitors_) {
        // The first item added to an empty box becomes current by itself, so the index has to be
        // set explicitly after the loop even when nothing was chosen.
        competitor_->addItem(QString::fromStdString(app.name), QVariant::fromValue<qlonglong>(app.id.rawValue));
    }
    // A competitor added while the screen is shown is not chosen for the user.
    competitor_->setCurrentIndex(chosen ? competitor_->findData(QVariant::fromValue<qlonglong>(chosen->rawValue)) : -1);
    pages_->setCurrentWidget(competitors_.empty() ? static_cast<QWidget*>(noCompetitors_) : screen_);
    refresh();
}

// Takes app and market together, so that no refresh sees a new app with the old market. It starts
// no analysis.
void CompetitorView::setSelection(std::optional<AppID> app, std::string market) {
    selectedApp_ = app;
    market_ = std::move(market);
    refresh();
}

std::optional<AppID> CompetitorView::chosenCompetitor() const {
    // With no current item the data is an invalid QVariant, which becomes none.
    const QVariant id = competitor_->currentData();
    return id.isValid() ? std::optional(AppID{id.toLongLong()}) : std::nullopt;
}

std::vector<std::string> CompetitorView::selectedTerms() const {
    // The set puts the rows in ascending order, so the terms come out as the table shows them and
    // not in the order they were selected. The table works on rows_ directly, so a view row is
    // also an index into its rows.
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
    std::vector<std::string> terms;
    for (const int row : rows) terms.push_back(rows_->rows()[static_cast<std::size_t>(row)].term);
    return terms;
}

void CompetitorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opening the screen with nothing chosen picks the first competitor. The box's signals are not
    // blocked here, so this also runs refresh() and can enable Analyze.
    if (!chosenCompetitor() && competitor_->count() > 0) competitor_->setCurrentIndex(0);
}

// Derives the controls from the current state and keeps none of its own, so it can be called after
// any change and any number of times.
void CompetitorView::refresh() {
    const bool analyzing = model_.isAnalyzing();
    analyze_->setEnabled(chosenCompetitor() && selectedApp_ && !analyzing);
    busy_->setVisible(analyzing);
    stop_->setVisible(analyzing);
    // The box emits toggled only when its state differs, and then passes the model the value it
    // already has.
    gapsOnly_->setChecked(model_.gapsOnly());
    // Stays hidden during an analysis, so an empty table is not taken for one that has not been
    // analyzed.
    noRows_->setVisible(rows_->rowCount() == 0 && !analyzing);
    // An error takes precedence over progress and status, even while an analysis runs. Without
    // one, the progress shows during an analysis and the status message otherwise; if that is
    // absent, the label is emptied.
    if (const auto& error = model_.errorMessage()) {
        message_->setText(QString::fromStdString(*error));
        message_->setColor(Paint::system(SystemColor::red).asText());
    } else {
        const auto text = analyzing ? model_.progressText() : model_.statusMessage();
        message_->setText(QString::fromStdString(text.value_or("")));
        message_->setColor(Paint::system(SystemColor::secondaryLabel));
    }
    refreshTrack();
}

void CompetitorView::refreshTrack() {
    const auto count = table_->selectionModel()->selectedRows().size();
    // The count appears from one row on: three selected rows read "Track 3".
    track_->setText(count == 0 ? QStringLiteral("Track") : QStringLiteral("Track ") + QString::number(count));
    track_->setEnabled(count > 0 && selectedApp_.has_value());
    // The new text can change the button's width, so the layout is told to measure it again.
    track_->updateGeometry();
}

}
