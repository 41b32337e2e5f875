/*
 * Builds the sheet's widgets and ties them to the picker model, which it holds by reference and so
 * must not outlive. The constructor runs the four builders first and connectModel last, because
 * the connections and the first refreshes use the widgets the builders create. Typed text, the
 * threshold and the top button write to the model; its signals, and those of the table model, come
 * back through the refresh methods, which set texts, visibility and enabled states. Add Selected
 * passes a copy of the ticked terms to the presenter's callback, and the sheet stays in its adding
 * state until that calls back.
 */
#include "app/pickers/KeywordPickerSheet.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/design/AccessibleItemView.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/FieldText.hpp"
#include "app/pickers/KeywordCellDelegate.hpp"
#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/KeywordPickerTableModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The title of the Select Top button in makeFooter spells this number out, so the two change
// together.
constexpr std::size_t kTopCount = 100;

// One entry of the threshold menu. The value is inclusive, since the model keeps rows that reach
// it: "Popularity > 5" therefore carries 6, which is also the model's default, so a new model
// finds its entry in the menu.
struct Threshold {
    const char* title;
    int value;
};
// "≥" is U+2265.
constexpr Threshold kThresholds[] = {
    {"All popularity", 0}, {"Popularity > 5", 6}, {"Popularity \u2265 25", 25}, {"Popularity \u2265 40", 40}};

}

// Only a count of exactly one takes the singular, so zero reads "0 keywords selected".
QString KeywordPickerSheet::selectionText(std::size_t count) {
    return QString::number(count) + QStringLiteral(" keyword") + (count == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" selected");
}

KeywordPickerSheet::KeywordPickerSheet(const QString& title, const QString& subtitle, KeywordPickerModel& model,
                                       AddAction onAdd, QWidget* accessory, QWidget* parent)
    : SheetDialog(parent), model_(model), onAdd_(std::move(onAdd)) {
    setWindowTitle(title);
    setMinimumSize(820, 560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(makeHeader(title, subtitle, accessory));
    column->addWidget(makeProgressRow());
    // The stretch of 1 gives the table the extra height; the header, progress row and footer have
    // none.
    column->addWidget(makeTable(), 1);
    column->addLayout(makeFooter());
    // Needs add_, which makeFooter has just created.
    setDefaultButton(add_);
    connectModel();
}

// The texts, the presenter's accessory and the search field.
QLayout* KeywordPickerSheet::makeHeader(const QString& title, const QString& subtitle, QWidget* accessory) {
    auto* header = new QHBoxLayout();
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(16);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* titleLabel =
        new KitLabel(title, rampFont(PalvenorType::Style::title3), Paint::system(SystemColor::label), this);
    titleLabel->setObjectName(QStringLiteral("keywordPickerTitle"));
    texts->addWidget(titleLabel);
    // Kept as a member, unlike the title, because setSubtitle can change it while the sheet is
    // open.
    subtitle_ = new KitLabel(subtitle, rampFont(PalvenorType::Style::callout),
                             Paint::system(SystemColor::secondaryLabel), this);
    subtitle_->setObjectName(QStringLiteral("keywordPickerSubtitle"));
    subtitle_->setWordWrap(true);
    texts->addWidget(subtitle_);
    status_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                           Paint::system(SystemColor::tertiaryLabel), this);
    status_->setObjectName(QStringLiteral("keywordPickerStatus"));
    status_->setWordWrap(true);
    texts->addWidget(status_);
    header->addLayout(texts, 1);
    if (accessory) header->addWidget(accessory, 0, Qt::AlignTop);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("keywordPickerSearch"));
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setAccessibleName(QStringLiteral("Search"));
    search_->setFixedWidth(200);
    // The model may already hold a search. Filling the field before connectModel binds it keeps
    // this text from going back to the model as an edit.
    search_->setText(QString::fromStdString(model_.search()));
    header->addWidget(search_, 0, Qt::AlignTop);
    return header;
}

// The evaluation's progress.
QWidget* KeywordPickerSheet::makeProgressRow() {
    progressRow_ = new QWidget(this);
    auto* progress = new QVBoxLayout(progressRow_);
    progress->setContentsMargins(20, 0, 20, 10);
    progress->setSpacing(4);
    progressBar_ = new QProgressBar(progressRow_);
    progressBar_->setObjectName(QStringLiteral("keywordPickerProgress"));
    // The label below tells the numbers instead.
    progressBar_->setTextVisible(false);
    progressBar_->setMaximumHeight(6);
    progress->addWidget(progressBar_);
    progressLabel_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote, true),
                                  Paint::system(SystemColor::secondaryLabel), progressRow_);
    progressLabel_->setObjectName(QStringLiteral("keywordPickerProgressText"));
    progress->addWidget(progressLabel_);
    progressBar_->setAccessibleName(QStringLiteral("Checking keywords"));
    return progressRow_;
}

// The table, with the empty state laid over its middle.
QWidget* KeywordPickerSheet::makeTable() {
    table_ = new KeywordPickerTableModel(model_, this);
    view_ = insetTable(table_, "keywordPickerTable", QStringLiteral("Keywords"), this);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    // A screen reader ticks with the tick cell's toggle or press.
    AccessibleItemView::setUp(view_);
    // Qt sorts by the header's current section as soon as sorting is enabled. The table model
    // ignores a request for the tick column, so section 0 would leave its own sort in place.
    view_->setSortingEnabled(true);
    // Makes the header's arrow agree with the order the table model already uses, popularity
    // descending at first. From here on, a changed indicator makes the view call the table model's
    // sort.
    view_->horizontalHeader()->setSortIndicator(table_->sortColumn(), table_->sortOrder());
    view_->setItemDelegateForColumn(KeywordPickerTableModel::popularity,
                                    new KeywordCellDelegate(KeywordCellDelegate::Cell::popularity, view_));
    view_->setItemDelegateForColumn(KeywordPickerTableModel::difficulty,
                                    new KeywordCellDelegate(KeywordCellDelegate::Cell::difficulty, view_));
    view_->setItemDelegateForColumn(KeywordPickerTableModel::rank,
                                    new KeywordCellDelegate(KeywordCellDelegate::Cell::rank, view_));
    auto* headerView = view_->horizontalHeader();
    // Set before the widths, because Qt does not make a section narrower than its minimum and the
    // tick column is only 28 wide.
    headerView->setMinimumSectionSize(28);
    headerView->setSectionResizeMode(KeywordPickerTableModel::tick, QHeaderView::Fixed);
    // The keyword column takes whatever width the other columns leave.
    headerView->setSectionResizeMode(KeywordPickerTableModel::keyword, QHeaderView::Stretch);
    view_->setColumnWidth(KeywordPickerTableModel::tick, 28);
    view_->setColumnWidth(KeywordPickerTableModel::popularity, 120);
    view_->setColumnWidth(KeywordPickerTableModel::difficulty, 120);
    view_->setColumnWidth(KeywordPickerTableModel::rank, 80);
    view_->setColumnWidth(KeywordPickerTableModel::apps, 90);
    // The viewport is the area below the column headers, so a layout on it keeps the message over
    // the rows' space and resizes with it, while the headers stay visible.
    emptyHost_ = view_->viewport();
    auto* overlay = new QVBoxLayout(emptyHost_);
    empty_ = new PalvenorEmptyState(QStringLiteral("text.magnifyingglass"), QStringLiteral("No keywords to show"),
                                    QString(), nullptr, emptyHost_);
    empty_->setObjectName(QStringLiteral("keywordPickerEmpty"));
    overlay->addWidget(empty_);
    return view_;
}

// The count, the threshold and the buttons.
QLayout* KeywordPickerSheet::makeFooter() {
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(10);
    count_ =
        new KitLabel(QString(), rampFont(PalvenorType::Style::body), Paint::system(SystemColor::secondaryLabel), this);
    count_->setObjectName(QStringLiteral("keywordPickerCount"));
    footer->addWidget(count_);
    threshold_ = new QComboBox(this);
    threshold_->setObjectName(QStringLiteral("keywordPickerThreshold"));
    threshold_->setAccessibleName(QStringLiteral("Min popularity"));
    threshold_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& threshold : kThresholds) {
        threshold_->addItem(QString::fromUtf8(threshold.title), threshold.value);
    }
    // Adding the first item already selected entry 0. The menu is not connected until
    // connectModel, so neither that nor this call writes to the model. A threshold the menu lacks
    // gives -1 and leaves it blank.
    threshold_->setCurrentIndex(threshold_->findData(model_.minPopularity()));
    footer->addWidget(threshold_);
    footer->addStretch(1);
    auto* done = cancelButton(QStringLiteral("Done"), "keywordPickerDone", this);
    connect(done, &QAbstractButton::clicked, this, &KeywordPickerSheet::reject);
    footer->addWidget(done);
    selectTop_ = capsuleButton(QStringLiteral("Select Top 100"), HazelCapsuleButtonStyle::Prominence::secondary,
                               std::nullopt, "keywordPickerSelectTop", this);
    footer->addWidget(selectTop_);
    add_ = defaultActionButton(QStringLiteral("Add Selected"), "keywordPickerAdd", this);
    footer->addWidget(add_);
    return footer;
}

// Wires both directions, then draws the current state once. It must run after makeTable, since it
// connects to table_ and the refreshes read its row count.
void KeywordPickerSheet::connectModel() {
    bindFieldText(search_, [this](const QString& text) { model_.setSearch(text.toStdString()); });
    connect(threshold_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A blank menu reports index -1, whose item data would convert to 0. If an owner sets 10,
        // which is not offered, the menu goes blank and this check keeps the model at 10 instead
        // of dropping it to 0.
        if (index >= 0) model_.setMinPopularity(threshold_->itemData(index).toInt());
    });
    connect(selectTop_, &QAbstractButton::clicked, this, [this] { model_.selectTop(kTopCount); });
    connect(add_, &QAbstractButton::clicked, this, &KeywordPickerSheet::addSelected);
    connect(&model_, &KeywordPickerModel::statusChanged, this, [this] {
        // The text falls back to empty, but visibility follows the presence of a status, so a
        // hidden label takes no room in the header.
        status_->setText(QString::fromStdString(model_.status().value_or("")));
        status_->setVisible(model_.status().has_value());
    });
    connect(&model_, &KeywordPickerModel::progressChanged, this, &KeywordPickerSheet::refreshProgress);
    connect(&model_, &KeywordPickerModel::selectionChanged, this, &KeywordPickerSheet::refreshFooter);
    // An owner may set a threshold the menu does not offer; the menu then shows none.
    connect(&model_, &KeywordPickerModel::minPopularityChanged, this,
            [this] { threshold_->setCurrentIndex(threshold_->findData(model_.minPopularity())); });
    // Needed besides the table's signals: rows can arrive that the filter hides entirely, and then
    // the table stays empty while the message has to change. The table model connected to this
    // signal earlier, in its constructor, so it has refreshed by the time this slot runs.
    connect(&model_, &KeywordPickerModel::rowsChanged, this, &KeywordPickerSheet::refreshEmptyState);
    // Both the Select Top button and the empty state depend on the table's row count.
    const auto tableChanged = [this] {
        refreshFooter();
        refreshEmptyState();
    };
    connect(table_, &QAbstractItemModel::modelReset, this, tableChanged);
    connect(table_, &QAbstractItemModel::rowsInserted, this, tableChanged);
    // The signals tell only of later changes, so what the model holds now is drawn here.
    // refreshProgress also settles the empty state.
    status_->setText(QString::fromStdString(model_.status().value_or("")));
    status_->setVisible(model_.status().has_value());
    refreshProgress();
    refreshFooter();
}

void KeywordPickerSheet::setSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }

void KeywordPickerSheet::refreshProgress() {
    const auto& progress = model_.progress();
    progressRow_->setVisible(progress.has_value());
    if (progress) {
        // Qt shows a range of 0 to 0 as a busy bar, so a total of 0 becomes a range of 0 to 1 and
        // the bar stays empty. The label still tells the real numbers, such as "0 of 0".
        progressBar_->setRange(0, static_cast<int>(std::max<std::int64_t>(progress->total, 1)));
        progressBar_->setValue(static_cast<int>(progress->done));
        const QString stage = progress->gathering ? QStringLiteral(u"Gathering candidates\u2026 ")
                                                  : QStringLiteral(u"Checking keywords\u2026 ");
        progressLabel_->setText(stage + QString::number(progress->done) + QStringLiteral(" of ") +
                                QString::number(progress->total));
    }
    // A running evaluation suppresses the empty state, so it is judged again whenever progress
    // starts or ends.
    refreshEmptyState();
}

void KeywordPickerSheet::refreshFooter() {
    // Counts hidden ticks too, so the number can exceed the ticked rows in view, whereas Select
    // Top below depends on visible rows alone.
    count_->setText(selectionText(model_.selection().size()));
    selectTop_->setEnabled(table_->rowCount() > 0);
    add_->setEnabled(!model_.selection().empty() && !adding_);
    add_->setText(adding_ ? QStringLiteral(u"Adding\u2026") : QStringLiteral("Add Selected"));
}

void KeywordPickerSheet::refreshEmptyState() {
    const bool showing = table_->rowCount() == 0 && !model_.progress();
    empty_->setVisible(showing);
    // The model's unfiltered rows choose the text. With 12 rows of popularity 3 and a threshold of
    // 6, the table is empty but the model is not, so the advice is to loosen the filter.
    empty_->messageLabel()->setText(model_.rows().empty()
                                        ? QStringLiteral("Nothing found yet.")
                                        : QStringLiteral("Lower the popularity filter or clear the search."));
}

void KeywordPickerSheet::addSelected() {
    // While an add is pending, another press must not hand the same terms over again.
    if (adding_ || model_.selection().empty()) return;
    // Set before onAdd_ runs, because the callback may call done at once; setting it afterwards
    // would leave the sheet stuck in its adding state.
    adding_ = true;
    refreshFooter();
    // Every tick goes, also those the search or the threshold hides now.
    std::vector<std::string> terms(model_.selection().begin(), model_.selection().end());
    // done may arrive after the sheet has been destroyed; the pointer is then null and the call
    // does nothing.
    QPointer<KeywordPickerSheet> self(this);
    onAdd_(std::move(terms), [self] {
        if (!self) return;
        self->adding_ = false;
        self->refreshFooter();
        // Done and Escape cancel in reject; this path closes with accept, so it stops the
        // evaluation itself.
        self->model_.cancel();
        self->accept();
    });
}

// The ticks are left alone, as they belong to the model and not to the sheet.
void KeywordPickerSheet::reject() {
    model_.cancel();
    SheetDialog::reject();
}

}
