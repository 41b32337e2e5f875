/*
 * Builds the Explorer section and keeps its table, overlay pages and bottom bar in step with the
 * view model. User actions go to the model together with the country, market and app from
 * selection_; the model's signals come back to rebuildRows or one of the refresh methods, which
 * read its state afresh. The chosen terms live in chosen_ by their text, not by row, so they
 * outlast sorting, filtering and paging. Selection changes in the table update chosen_, and
 * restoreChosenRows writes it back to the table whenever rows are reset or added.
 */
#include "app/research/ExplorerView.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/format/ExplorerText.hpp"
#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"
#include "app/pickers/LongTailIdeas.hpp"
#include "app/research/ExplorerBuildPanelView.hpp"
#include "app/research/ExplorerDelegate.hpp"
#include "app/research/ExplorerFilterBarView.hpp"
#include "app/research/ExplorerTableModel.hpp"
#include "app/research/ExplorerViewModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Minimum and ideal widths of the columns.
constexpr std::pair<int, int> kColumnWidths[] = {{180, 280}, {110, 120}, {110, 120}, {70, 80},
                                                 {50, 60},   {80, 90},   {90, 130}};

HazelCapsuleButton* capsule(const QString& title, const char* name, HazelCapsuleButtonStyle::Prominence prominence,
                            QWidget* parent) {
    auto* button =
        new HazelCapsuleButton(title, hazelCapsule(prominence, HazelCapsuleButtonStyle::Size::regular), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}

ExplorerView::ExplorerView(ExplorerViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model), rows_(new ExplorerTableModel(this)) {
    setObjectName(QStringLiteral("explorer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildPanel_ = new ExplorerBuildPanelView(model_, this);
    column->addWidget(buildPanel_);
    column->addWidget(new Divider(this));
    auto* filters = new ExplorerFilterBarView(model_, this);
    column->addWidget(filters);
    column->addWidget(new Divider(this));
    column->addWidget(makeTableArea(), 1);
    column->addWidget(new Divider(this));
    column->addLayout(makeBottomBar());

    // The handlers read selection_ when the signal arrives, so a later change of app or market
    // needs no new connections.
    connect(buildPanel_, &ExplorerBuildPanelView::syncRequested, this,
            [this] { model_.startTopTermsImport(selection_.countryCode(), selection_.marketKey(), selection_.appId); });
    connect(buildPanel_, &ExplorerBuildPanelView::crawlRequested, this, &ExplorerView::startCrawl);
    connect(filters, &ExplorerFilterBarView::searchRequested, this, &ExplorerView::search);
    connect(filters, &ExplorerFilterBarView::liveSearchRequested, this, [this](const QString& text) {
        model_.liveSearch(text.toStdString(), selection_.countryCode(), selection_.marketKey(), selection_.appId);
    });
    // Must follow makeTableArea, which creates table_ and gives it its model; without the model
    // there is no selection model to connect to.
    connectTable();
    // Each of these three feeds the joined rows, so any of them means a full rebuild. The signals
    // below touch only the overlay or the bottom bar.
    for (auto signal : {&ExplorerViewModel::resultsChanged, &ExplorerViewModel::evaluationsChanged,
                        &ExplorerViewModel::trackedTermsChanged}) {
        connect(&model_, signal, this, &ExplorerView::rebuildRows);
    }
    connect(&model_, &ExplorerViewModel::searchingChanged, this, &ExplorerView::refreshOverlay);
    connect(&model_, &ExplorerViewModel::countsChanged, this, &ExplorerView::refreshOverlay);
    connect(&model_, &ExplorerViewModel::scoringChanged, this, &ExplorerView::refreshBottomBar);
    // No signal has come yet, so this first call sets the sort indicator, the visible page and the
    // state of the buttons.
    rebuildRows();
}

// The table, and in its place the empty corpus or the empty search.
QWidget* ExplorerView::makeTableArea() {
    tableArea_ = new QStackedWidget(this);
    table_ = new QTableView(tableArea_);
    table_->setObjectName(QStringLiteral("explorerTable"));
    table_->setAccessibleName(QStringLiteral("Keywords"));
    table_->setTabKeyNavigation(false);
    // Setting the model comes before the column widths and connectTable: the header has no
    // sections until then, and the view gets a new selection model with it.
    table_->setModel(rows_);
    table_->setItemDelegate(new ExplorerDelegate(*rows_, table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setAlternatingRowColors(true);
    table_->setShowGrid(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(28);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->horizontalHeader()->setSectionsClickable(true);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setMinimumSectionSize(50);
    for (int index = 0; index < kExplorerColumnCount; ++index)
        table_->setColumnWidth(index, kColumnWidths[index].second);
    tableArea_->addWidget(table_);

    auto* crawl = capsule(QStringLiteral("Crawl Autocomplete"), "explorerEmptyCrawl",
                          HazelCapsuleButtonStyle::Prominence::accent, nullptr);
    auto* emptyCorpus = new PalvenorEmptyState(
        QStringLiteral("books.vertical"), QStringLiteral("Build your keyword database"),
        QStringLiteral("Crawl App Store autocomplete for this store (works without Apple Ads), or sync Apple's most "
                       "searched terms for every store with real popularity (needs Apple Ads in Settings)."),
        crawl, tableArea_);
    emptyCorpus->setObjectName(QStringLiteral("explorerEmptyCorpus"));
    connect(crawl, &QAbstractButton::clicked, this, &ExplorerView::startCrawl);
    // Has to stay the second page added, since refreshOverlay finds it by index 1.
    tableArea_->addWidget(emptyCorpus);
    noResults_ = new PalvenorEmptyState(QStringLiteral("magnifyingglass"), QString(),
                                        QStringLiteral("Check the spelling or try a new search."), nullptr, tableArea_);
    noResults_->setObjectName(QStringLiteral("explorerNoResults"));
    tableArea_->addWidget(noResults_);
    return tableArea_;
}

// The count, the scoring's progress and the actions on the chosen rows.
QLayout* ExplorerView::makeBottomBar() {
    // Has no parent here; the constructor's addLayout takes it over.
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(20, 10, 20, 10);
    bottom->setSpacing(10);
    countLine_ =
        new KitLabel(QString(), rampFont(PalvenorType::Style::body), Paint::system(SystemColor::secondaryLabel), this);
    countLine_->setObjectName(QStringLiteral("explorerCountLine"));
    bottom->addWidget(countLine_);
    // Holds the bar, the text and the Stop button, so refreshBottomBar can show or hide them
    // together.
    scoringGroup_ = new QWidget(this);
    auto* scoring = new QHBoxLayout(scoringGroup_);
    scoring->setContentsMargins(0, 0, 0, 0);
    scoring->setSpacing(10);
    scoringBar_ = new QProgressBar(scoringGroup_);
    scoringBar_->setTextVisible(false);
    scoringBar_->setFixedSize(120, 6);
    scoring->addWidget(scoringBar_);
    scoringText_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote, true),
                                Paint::system(SystemColor::secondaryLabel), scoringGroup_);
    scoringText_->setObjectName(QStringLiteral("explorerScoringText"));
    scoring->addWidget(scoringText_);
    auto* stopScoring = capsule(QStringLiteral("Stop"), "explorerScoringStop",
                                HazelCapsuleButtonStyle::Prominence::secondary, scoringGroup_);
    connect(stopScoring, &QAbstractButton::clicked, &model_, &ExplorerViewModel::cancelScoring);
    scoring->addWidget(stopScoring);
    bottom->addWidget(scoringGroup_);
    bottom->addStretch();
    longTailButton_ = capsule(QStringLiteral("Long-tail Ideas"), "explorerLongTail",
                              HazelCapsuleButtonStyle::Prominence::secondary, this);
    bottom->addWidget(longTailButton_);
    scoreSelected_ = capsule(QStringLiteral("Score Selected"), "explorerScoreSelected",
                             HazelCapsuleButtonStyle::Prominence::secondary, this);
    scoreSelected_->setToolTip(
        plainToolTip(QStringLiteral("Fetch difficulty and your rank (one App Store search each, about 3 seconds)")));
    bottom->addWidget(scoreSelected_);
    trackSelected_ = capsule(QStringLiteral("Track Selected"), "explorerTrackSelected",
                             HazelCapsuleButtonStyle::Prominence::accent, this);
    bottom->addWidget(trackSelected_);
    // The three buttons collect the chosen terms at the moment of the click, including those whose
    // rows have left the table.
    connect(longTailButton_, &QAbstractButton::clicked, this, [this] { openLongTail(chosenList()); });
    connect(scoreSelected_, &QAbstractButton::clicked, this,
            [this] { model_.scoreTerms(chosenList(), selection_.marketKey(), selection_.appId); });
    connect(trackSelected_, &QAbstractButton::clicked, this,
            [this] { model_.track(chosenList(), selection_.appId, selection_.marketKey()); });
    return bottom;
}

// Needs table_ with its model set. Qt calls slots in the order they were connected, so on a reset
// the table's own selection is cleared before restoreChosenRows fills it again.
void ExplorerView::connectTable() {
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // A click on Source or Category returns the same order; rebuildRows then puts the
        // indicator back on the first comparator.
        sortOrder_ = clickedHeader(sortOrder_, ExplorerColumn(section));
        rebuildRows();
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // While restoreChosenRows selects rows, the changes come from chosen_ itself and
                // must not be written back to it.
                if (restoring_) return;
                // The indexes are cells, so a row's term comes up once per column; erasing or
                // inserting it again in the set changes nothing.
                for (const QModelIndex& index : deselected.indexes()) chosen_.erase(rows_->row(index.row()).term.term);
                for (const QModelIndex& index : selected.indexes()) chosen_.insert(rows_->row(index.row()).term.term);
                refreshBottomBar();
            });
    connect(rows_, &QAbstractItemModel::modelReset, this, &ExplorerView::restoreChosenRows);
    // A new page can hold chosen terms that could not be selected before, as their rows had not
    // been handed out.
    connect(rows_, &QAbstractItemModel::rowsInserted, this, &ExplorerView::restoreChosenRows);
    connect(table_, &QWidget::customContextMenuRequested, this, &ExplorerView::showMenu);
}

void ExplorerView::startCrawl() {
    model_.startAutocompleteCrawl(selection_.countryCode(), selection_.marketKey(), selection_.appId);
}

void ExplorerView::setSelection(const ResearchSelection& selection) {
    // Compared before selection_ is overwritten, or the change would go unnoticed. The search
    // below then needs the new value already in place.
    const bool changed = selection.explorerKey() != selection_.explorerKey();
    selection_ = selection;
    buildPanel_->setCountry(selection_.countryCode());
    model_.observeTracked(selection_.appId, selection_.marketKey());
    // A hidden view does not search here; showEvent does so once it is shown, with the selection
    // stored above.
    if (changed && isVisible()) search();
    refreshBottomBar();
}

void ExplorerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    search();
}

void ExplorerView::search() { model_.search(selection_.countryCode(), selection_.marketKey(), selection_.appId); }

// Joins and sorts everything again from the model's current state. The rows are set first because
// the overlay and the count line read them from the table model.
void ExplorerView::rebuildRows() {
    rows_->setRows(explorerRows(model_.visibleResults(), model_.evaluations(), model_.trackedTerms(), sortOrder_));
    // The order is never empty: it starts with one comparator, and clickedHeader only reverses the
    // first or puts another in front.
    const ExplorerSort& first = sortOrder_.front();
    table_->horizontalHeader()->setSortIndicator(int(first.column),
                                                 first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    refreshOverlay();
    refreshBottomBar();
}

void ExplorerView::restoreChosenRows() {
    // The table lost its selection with its rows: the chosen terms are chosen again.
    restoring_ = true;
    QItemSelection selection;
    // Goes over the handed-out rows only. A chosen term further down is selected when its page
    // arrives through rowsInserted.
    for (int row = 0; row < rows_->rowCount(); ++row) {
        if (chosen_.contains(rows_->row(row).term.term)) {
            selection.select(rows_->index(row, 0), rows_->index(row, kExplorerColumnCount - 1));
        }
    }
    // One call with the whole selection replaces whatever was selected. Its signal arrives before
    // select returns, while restoring_ is still set.
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    restoring_ = false;
}

// Shows the table if it has rows or a search is running, so an empty page does not flash up in
// between. Otherwise the corpus counts decide: with any terms it is the empty search, with none
// the invitation to build the corpus.
void ExplorerView::refreshOverlay() {
    QWidget* page = table_;
    if (rows_->rows().empty() && !model_.isSearching()) {
        if (model_.counts().total() > 0) {
            noResults_->titleLabel()->setText(
                QStringLiteral(u"No Results for \u201C%1\u201D").arg(QString::fromStdString(model_.contains())));
            page = noResults_;
        } else {
            page = tableArea_->widget(1);
        }
    }
    tableArea_->setCurrentWidget(page);
}

void ExplorerView::refreshBottomBar() {
    // Counts all rows of the model, not just the pages handed out, and all chosen terms, even
    // those without a row. With 450 results and one page shown, the first figure is 450.
    countLine_->setText(QString::fromStdString(
        explorerCountLine(std::int64_t(rows_->rows().size()), std::int64_t(chosen_.size()), QLocale())));
    const auto& scoring = model_.scoring();
    scoringGroup_->setVisible(scoring.has_value());
    if (scoring) {
        // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a total of 0 gives 0
        // to 1 instead.
        scoringBar_->setRange(0, int(std::max<std::int64_t>(scoring->total, 1)));
        scoringBar_->setValue(int(scoring->done));
        scoringText_->setText(
            QStringLiteral("Scoring %1/%2").arg(QString::number(scoring->done), QString::number(scoring->total)));
    }
    longTailButton_->setEnabled(!chosen_.empty());
    // A running scoring job blocks a second one from this button. Tracking does not depend on the
    // job, but needs an app to track for.
    scoreSelected_->setEnabled(!chosen_.empty() && !scoring);
    trackSelected_->setEnabled(!chosen_.empty() && selection_.appId.has_value());
}

// Comes out of the set sorted by bytes and without repeats, not in the table's order.
std::vector<std::string> ExplorerView::chosenList() const { return {chosen_.begin(), chosen_.end()}; }

// The actions keep their own copy of the terms, so a selection change while the menu is open does
// not alter what they work on. The app and market are read when an action is triggered. The menu
// is a child of this view; showMenu also has it deleted on closing.
QMenu* ExplorerView::menuFor(const std::vector<std::string>& terms) {
    if (terms.empty()) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("explorerMenu"));
    const auto count = std::int64_t(terms.size());
    connect(menu->addAction(QString::fromStdString(keywordsActionTitle("Score", count))), &QAction::triggered, this,
            [this, terms] { model_.scoreTerms(terms, selection_.marketKey(), selection_.appId); });
    connect(menu->addAction(QString::fromStdString(keywordsActionTitle("Track", count))), &QAction::triggered, this,
            [this, terms] { model_.track(terms, selection_.appId, selection_.marketKey()); });
    connect(menu->addAction(QStringLiteral("Long-tail Ideas from Selection")), &QAction::triggered, this,
            [this, terms] { openLongTail(terms); });
    connect(menu->addAction(QStringLiteral("Copy")), &QAction::triggered, this, [this, terms] { copyTerms(terms); });
    return menu;
}

void ExplorerView::showMenu(const QPoint& position) {
    // The position is in the viewport's coordinates, which is what indexAt expects and why the
    // popup is mapped from the viewport and not from the table.
    const QModelIndex clicked = table_->indexAt(position);
    if (!clicked.isValid()) return;
    // The menu works on the selection when it was opened on a selected row, else on that row.
    std::vector<std::string> terms;
    const std::string term = rows_->row(clicked.row()).term.term;
    terms = chosen_.contains(term) ? chosenList() : std::vector<std::string>{term};
    if (QMenu* menu = menuFor(terms)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // popup returns at once, with the menu still open, so the menu has to delete itself when
        // it closes.
        menu->popup(table_->viewport()->mapToGlobal(position));
    }
}

KeywordPickerSheet* ExplorerView::longTailSheet() const { return longTail_; }

// Opens a sheet of ideas derived from the terms and starts evaluating them for the current market
// and app. The picker model is made first because the sheet takes it by reference.
void ExplorerView::openLongTail(const std::vector<std::string>& terms) {
    auto* picker = new KeywordPickerModel();
    // Long phrases are seldom popular: the sheet starts at every popularity.
    picker->setMinPopularity(0);
    picker->startEvaluation(LongTailIdeas::candidates(terms), selection_.marketKey(), selection_.appId,
                            model_.lookup());
    // A new request replaces the open sheet, with fresh state.
    if (longTail_) longTail_->close();
    // Overwrites the pointer to a sheet just closed. As a QPointer, longTail_ turns null when the
    // sheet is destroyed, so longTailSheet never returns a dead one.
    longTail_ = new KeywordPickerSheet(
        LongTailIdeas::title(), LongTailIdeas::subtitle(), *picker,
        [this](std::vector<std::string> chosen, std::function<void()> done) {
            // Passes the sheet's done callback on to the model along with the terms.
            model_.track(chosen, selection_.appId, selection_.marketKey(), std::move(done));
        },
        nullptr, this);
    // Until here nothing owns the picker; from now on it is destroyed with the sheet.
    picker->setParent(longTail_);
    longTail_->setObjectName(QStringLiteral("explorerLongTailSheet"));
    longTail_->setAttribute(Qt::WA_DeleteOnClose);
    // open does not wait for the sheet to close, so the sheet must live on the heap and delete
    // itself.
    longTail_->open();
}

// When the menu was opened on a selected row, the terms arrive in the order of chosenList, not in
// that of the table.
void ExplorerView::copyTerms(const std::vector<std::string>& terms) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(copiedTermsText(terms)));
}

}
