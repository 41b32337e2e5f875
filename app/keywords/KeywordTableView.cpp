/*
 * Shows the screen model's keyword table and carries the user's selection, menu choices and
 * deletions back to it. The constructor sets the model first, because the selection model, the
 * header and the connections build on it. Selection goes out as keyword ids, and only its emptying
 * comes back from the screen. Column widths have one path: a viewport resize, a new sort indicator
 * or a dragged header edge leads to fitColumns, with the flag fitting_ telling its own resizing
 * from the user's. When a search or the filters leave nothing, a symbol and a message are painted
 * over the empty table.
 */
#include "app/keywords/KeywordTableView.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>

#include "app/design/AppIconSource.hpp"
#include "app/design/DesignKit.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/KeywordTableDelegate.hpp"
#include "app/context/AppContext.hpp"
#include "kit/ui/PalvenorMenuText.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

KeywordTableView::KeywordTableView(KeywordScreenModel& screen, AppIconSource* icons, Actions actions, QWidget* parent)
    : QTableView(parent), screen_(screen), actions_(actions) {
    setObjectName(QStringLiteral("keywordTable"));
    setAccessibleName(QStringLiteral("Keywords"));
    // Setting a model gives the view a new selection model, so this comes before the connections
    // to selectionModel() below; made earlier, they would listen to one the view no longer uses.
    setModel(&screen_.table());
    // The delegate asks for the selected app whenever it calls this, so a new choice needs no new
    // delegate. The screen's context is held by reference and must outlive the delegate.
    KeywordTableDelegate::Context context{[&context = screen_.context()] { return context.selectedAppID(); }};
    setItemDelegate(new KeywordTableDelegate(std::move(context), icons, this));
    // Rows are drawn before their apps' icons arrive.
    if (icons) connect(icons, &AppIconSource::iconLoaded, viewport(), qOverload<>(&QWidget::update));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab moves on to the next control, as it does everywhere else; arrows move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(34);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // Each column keeps to its own minimum (keepUserWidth); the header's bound is below them all.
    horizontalHeader()->setMinimumSectionSize(24);
    // The indicator first: enabling sorting sorts by it.
    const auto& first = screen_.table().sortOrder().front();
    horizontalHeader()->setSortIndicator(static_cast<int>(first.column),
                                         first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    setSortingEnabled(true);
    // Columns that cannot sort keep the indicator where it was.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder) {
        if (columnSpec(static_cast<KeywordColumn>(column)).sortable) return;
        // The table's own order says where the indicator belongs. It must hold at least one key
        // for front() to be valid.
        const auto& primary = screen_.table().sortOrder().front();
        // Unblocked, putting the indicator back would emit sortIndicatorChanged again and go round
        // through the sort and this handler. fitColumns is connected after this handler, so it
        // measures the headers with the indicator already restored.
        const QSignalBlocker block(horizontalHeader());
        horizontalHeader()->setSortIndicator(static_cast<int>(primary.column),
                                             primary.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { keepUserWidth(column, width); });
    // The sorted column makes room for its indicator.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &KeywordTableView::fitColumns);
    fitColumns();

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &KeywordTableView::followSelection);
    connect(&screen_, &KeywordScreenModel::selectionChanged, this, [this] {
        // Only an emptied selection is taken over from the screen. The clearing comes back through
        // followSelection as an empty set, and the hasSelection() check ends the round there.
        if (screen_.selection().empty() && selectionModel()->hasSelection()) clearSelection();
    });
    connect(this, &QWidget::customContextMenuRequested, this, &KeywordTableView::showRowMenu);
    auto* remove = new QAction(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("deleteKeywords"));
    remove->setShortcuts({QKeySequence::Delete, QKeySequence(Qt::Key_Backspace)});
    // The keys count only while the table itself has the focus; with the default window-wide
    // context, Backspace could be claimed while another control of the window is in use.
    remove->setShortcutContext(Qt::WidgetShortcut);
    // The rows are looked up when the key is pressed, and rowsFor goes through the shown rows
    // only, so a selected id that a filter has hidden is not passed on for deletion.
    connect(remove, &QAction::triggered, this,
            [this] { screen_.deleteKeywords(screen_.table().rowsFor(screen_.selection())); });
    addAction(remove);
    connect(&screen_.context().minuteTick(), &MinuteTick::ticked, this, &KeywordTableView::followClock);
    // The overlay follows the number of rows.
    connect(&screen_.table(), &QAbstractItemModel::rowsRemoved, viewport(), qOverload<>(&QWidget::update));
    connect(&screen_.table(), &QAbstractItemModel::rowsInserted, viewport(), qOverload<>(&QWidget::update));
    connect(&screen_.table(), &QAbstractItemModel::modelReset, viewport(), qOverload<>(&QWidget::update));
    // Rows that go in a layout change leave the selection without a word: the screen follows it,
    // and the current row, when it is still shown, stays in view.
    connect(&screen_.table(), &KeywordTableModel::shownRowsReplaced, this, [this] {
        followSelection();
        if (!currentIndex().isValid()) return;
        // The views learn the new number of rows when they lay the rows out, which is put off.
        executeDelayedItemsLayout();
        scrollTo(currentIndex());
    });
}

void KeywordTableView::followClock() {
    // Rows off screen say the time when they are drawn; a hidden table, when it is shown.
    if (!isVisible() || model()->rowCount() == 0) return;
    const int first = rowAt(0);
    if (first < 0) return;
    // Below the last row the viewport is empty.
    const int last = rowAt(viewport()->height() - 1);
    // This rowAt is the view's, from a height in the viewport to a row, and gives -1 below the
    // last one. With 3 rows of 34 pixels in a viewport 400 high, rowAt(399) is -1 and the range
    // ends at row 2.
    screen_.table().timeMoved(first, last < 0 ? model()->rowCount() - 1 : last);
}

// Counts the scroll bar in, so that the columns still get their ideal widths while it takes its
// share. Widths the user has dragged play no part.
int KeywordTableView::idealWidth() {
    int width = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < kKeywordColumnCount; ++column) {
        width += columnSpec(static_cast<KeywordColumn>(column)).idealWidth;
    }
    return width;
}

// The larger of the column's own minimum and its header, so the title is not cut off. The result
// grows when the column becomes the sorted one, which is why a moved indicator refits the columns.
int KeywordTableView::minimumColumnWidth(KeywordColumn column) const {
    return std::max(columnSpec(column).minWidth, headerWidth(static_cast<int>(column)));
}

int KeywordTableView::headerWidth(int column) const {
    const QHeaderView* header = horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = column;
    option.text = model()->headerData(column, Qt::Horizontal).toString();
    // The option names no sort indicator, so the style measures the title alone and the
    // indicator's room is added below. A title measured at 60 by 20 with a header margin of 4 then
    // needs 60 + 20 + 4 = 84.
    QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    // Only the sorted column draws the indicator, and it is drawn beside the title.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column) {
        size.rwidth() += size.height() + header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    }
    return size.width();
}

void KeywordTableView::fitColumns() {
    std::vector<ColumnRange> ranges;
    for (int column = 0; column < kKeywordColumnCount; ++column) {
        const auto& spec = columnSpec(static_cast<KeywordColumn>(column));
        const int minimum = minimumColumnWidth(static_cast<KeywordColumn>(column));
        const int user = userWidths_[static_cast<std::size_t>(column)];
        // A user width of 0 means none was set. A column dragged to 120 gets the range 120, 120,
        // 120, which leaves the fit no room to change it; the others may move between their
        // minimum and maximum.
        ranges.push_back(user > 0 ? ColumnRange{user, user, user}
                                  : ColumnRange{minimum, spec.idealWidth, spec.maxWidth});
    }
    const auto widths =
        fitColumnWidths(viewport()->width(), ranges, static_cast<std::size_t>(KeywordColumn::notes));
    // setColumnWidth makes the header emit sectionResized, which reaches keepUserWidth. Without
    // the flag, each fitted width would be recorded as the user's, pinning the column and starting
    // another fit inside this one. The rollback restores the flag however the function is left.
    const QScopedValueRollback<bool> fitting(fitting_, true);
    for (int column = 0; column < kKeywordColumnCount; ++column) {
        setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
}

void KeywordTableView::keepUserWidth(int column, int width) {
    if (fitting_) return;
    // With a minimum of 80, a drag to 30 is kept as 80, and the fit that follows sets the column
    // back to that width while the others adjust around it.
    userWidths_[static_cast<std::size_t>(column)] = std::max(width, minimumColumnWidth(static_cast<KeywordColumn>(column)));
    fitColumns();
}

bool KeywordTableView::viewportEvent(QEvent* event) {
    // The viewport also changes size when the vertical scroll bar comes or goes, not just with the
    // window. It has its new width by now, and fitting first lets the base class handle the event
    // with the new columns.
    if (event->type() == QEvent::Resize) fitColumns();
    return QTableView::viewportEvent(event);
}

void KeywordTableView::followSelection() {
    // Read off the selected ranges once: selectedRows() looks each row up in every range, which
    // costs the square of a scattered selection each time rows leave it.
    const KeywordTableModel& table = screen_.table();
    const int lastColumn = table.columnCount() - 1;
    std::set<std::int64_t> ids;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // A range that does not span the columns from first to last holds no whole rows and does
        // not count as selected keywords.
        if (range.left() > 0 || range.right() < lastColumn) continue;
        // Row numbers hold only for the rows shown now, so they are turned into ids at once. The
        // set takes an id once even if ranges overlap.
        for (int row = range.top(); row <= range.bottom(); ++row) ids.insert(table.rowAt(row).keywordId);
    }
    screen_.setSelection(std::move(ids));
}

std::set<std::int64_t> KeywordTableView::menuTarget(int row) const {
    // Checked first because the model's rowAt does not test its argument.
    if (row < 0 || row >= screen_.table().rowCount()) return {};
    const std::int64_t id = screen_.table().rowAt(row).keywordId;
    // With keywords 4 and 7 selected, a menu opened on 7 acts on both, while one opened on 9 acts
    // on 9 alone.
    if (screen_.selection().contains(id)) return screen_.selection();
    return {id};
}

void KeywordTableView::copyText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

// Builds the menu without showing it, and returns null when the screen model has no rows for these
// ids, so callers must check. The parent owns the menu, and its actions call back into this view,
// which must still exist when one is chosen.
QMenu* KeywordTableView::makeRowMenu(const std::set<std::int64_t>& keywordIds, QWidget* parent) {
    const KeywordRowMenu menu = screen_.rowMenu(keywordIds);
    if (menu.rows.empty()) return nullptr;
    auto* popup = new QMenu(parent);
    popup->setObjectName(QStringLiteral("keywordRowMenu"));
    // Each action captures its own copy of these rows. It therefore acts on the rows the menu was
    // opened for, even if the table is sorted, filtered or refreshed while the menu is open.
    const auto rows = menu.rows;
    const auto item = [popup](const QString& title, bool enabled, auto action) {
        QAction* added = popup->addAction(menuText(title), action);
        added->setEnabled(enabled);
        return added;
    };
    item(QStringLiteral("Extract Competitors' Keywords"), actions_.picker,
         [this, rows] { screen_.extractCompetitorKeywords(rows); });
    item(QStringLiteral("Long-tail Ideas from Selected"), actions_.picker,
         [this, rows] { screen_.longTailIdeas(rows); });
    item(QStringLiteral("Copy Selected Keywords"), true,
         [this, rows] { copyText(KeywordScreenModel::termsText(rows)); });
    item(QStringLiteral("Copy Selected Keywords with Details"), true,
         [this, rows] { copyText(KeywordsViewModel::detailsText(rows)); });
    item(menu.copyToStoreTitle, actions_.copyToStore, [this, rows] { screen_.copyToAnotherStore(rows); });
    item(QStringLiteral("Delete Selected Keywords"), true, [this, rows] { screen_.deleteKeywords(rows); });
    item(QStringLiteral("Refresh Popularity & Rank"), true, [this, rows] { screen_.refreshKeywords(rows); });
    popup->addSeparator();
    QMenu* add = popup->addMenu(QStringLiteral("Add Tag"));
    for (const auto& tag : menu.addableTags) {
        add->addAction(menuText(tag), [this, rows, tag] { screen_.applyTag(rows, tag); });
    }
    if (!screen_.keywords().allTags().empty()) add->addSeparator();
    add->addAction(QStringLiteral("New Tag\u2026"), [this, rows] { screen_.beginNewTag(rows); });
    QMenu* remove = popup->addMenu(QStringLiteral("Remove Tag"));
    // Disabled rather than left out, so the menu keeps its shape when these rows have no tag to
    // remove.
    remove->setEnabled(!menu.removableTags.empty());
    for (const auto& tag : menu.removableTags) {
        remove->addAction(menuText(tag), [this, rows, tag] { screen_.removeTag(tag, rows); });
    }
    popup->addSeparator();
    // A disabled action serves as a plain line of text that cannot be chosen.
    popup->addAction(menu.characterCountText)->setEnabled(false);
    return popup;
}

void KeywordTableView::showRowMenu(const QPoint& position) {
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) return;
    QMenu* menu = makeRowMenu(menuTarget(index.row()), this);
    if (!menu) return;
    // popup() returns at once, so the menu cannot be deleted here. Without this attribute, each
    // one opened would stay a child of the view until the view itself goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(viewport()->mapToGlobal(position));
}

// An empty string means there is no overlay, and paintEvent stops on it.
QString KeywordTableView::overlayText() const {
    switch (screen_.overlay()) {
        case KeywordScreenModel::Overlay::noSearchResults:
            return QStringLiteral("No Results for \u201C%1\u201D")
                .arg(QString::fromStdString(screen_.keywords().query()));
        case KeywordScreenModel::Overlay::noFilterMatches: return QStringLiteral("No keywords match the filters");
        case KeywordScreenModel::Overlay::none: break;
    }
    return {};
}

void KeywordTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const QString text = overlayText();
    if (text.isEmpty()) return;
    // The painter must be opened on the viewport, since that is the widget being painted in a
    // scroll area's paintEvent, and after the base class has drawn, so that the overlay lies on
    // top.
    QPainter painter(viewport());
    const KitEnvironment environment = KitEnvironment::of(this);
    const QColor color = systemColor(SystemColor::secondaryLabel, environment.dark());
    const QRectF area = viewport()->rect();
    const double symbol = 40;
    // Without an overlay the text was empty and painting has ended above, so the second symbol
    // stands for noFilterMatches.
    const QString name = screen_.overlay() == KeywordScreenModel::Overlay::noSearchResults
                             ? QStringLiteral("magnifyingglass")
                             : QStringLiteral("line.3.horizontal.decrease.circle");
    // The symbol sits above the middle and the text starts at it. In a viewport 400 high, the
    // symbol runs from 152 to 192 and the text begins at 200, leaving a gap of 8.
    PalvenorSymbols::paint(
        painter, name, QRectF(area.center().x() - symbol / 2, area.center().y() - symbol - 8, symbol, symbol), color);
    painter.setFont(rampFont(PalvenorType::Style::title3));
    painter.setPen(color);
    painter.drawText(QRectF(area.left(), area.center().y(), area.width(), 30), Qt::AlignHCenter | Qt::AlignTop, text);
}

}
