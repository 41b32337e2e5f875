/*
 * Adds keyboard use to sortable table headers by watching events from outside, with no subclass of
 * QHeaderView. A filter on the application sees each header being shown and passes it to follow(),
 * which attaches a HeaderSectionKeys as its child if the header sorts. That child filters the
 * header's own events: focus picks a starting section, movement keys go through shownSection() and
 * moveTo(), and the press keys go to press(). current_ is a logical index while stepping counts
 * visual positions, so each move converts between them. install() needs the application object to
 * exist, and a header already on screen is met only when it is next shown.
 */
#include "kit/ui/HeaderSectionKeys.hpp"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace palvenor {

// Meets every header as it is shown.
class HeaderSectionWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event of the application passes through here, so the cheap test of the type comes
        // before the cast. The result is always false, so the header still handles its own show
        // event.
        if (event->type() == QEvent::Show) {
            if (auto* header = qobject_cast<QHeaderView*>(watched)) HeaderSectionKeys::follow(header);
        }
        return false;
    }
};

namespace {

// Asked afresh each time instead of being stored, so a header that stops showing its sort
// indicator also stops taking keys, though its helper object remains.
bool sortable(const QHeaderView& header) {
    return header.orientation() == Qt::Horizontal && header.sectionsClickable() && header.isSortIndicatorShown();
}

bool shown(const QHeaderView& header, int logical) {
    // The range test comes first and guards the calls after it. It also turns away the -1 that
    // stands for no section; a section squeezed to zero width counts as hidden.
    return logical >= 0 && logical < header.count() && !header.isSectionHidden(logical) && header.sectionSize(logical) > 0;
}

// Scrolls the table so that the column is in sight; a table without rows stays where it is.
void bringIntoView(QHeaderView* header, int logical) {
    auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget());
    if (!view || !view->model()) return;
    const QModelIndex top = view->indexAt(QPoint(0, 0));
    // Aims at the row now at the top, so the scroll is for the column and does not jump to a
    // distant row. With row 40 on top, the target is the cell in row 40. Row 0 is the fallback,
    // and in a table without rows that index is invalid.
    const QModelIndex cell = view->model()->index(top.isValid() ? top.row() : 0, logical, view->rootIndex());
    if (cell.isValid()) view->scrollTo(cell);
}

// The result may reach outside the header: a section starting at 100 in a table scrolled by 150
// starts at -50. currentSectionRect() crops it, while announce() needs it whole for its
// comparison.
QRect sectionRect(const QHeaderView& header, int logical) {
    if (!shown(header, logical)) return {};
    const int start = header.sectionViewportPosition(logical);
    const int length = header.sectionSize(logical);
    const QRect inViewport = header.orientation() == Qt::Horizontal
                                 ? QRect(start, 0, length, header.viewport()->height())
                                 : QRect(0, start, header.viewport()->width(), length);
    return QRect(header.viewport()->mapTo(&header, inViewport.topLeft()), inViewport.size());
}

} // namespace

// Being the header's child ties the helper's life to the header, and it is also how of() finds it
// again.
HeaderSectionKeys::HeaderSectionKeys(QHeaderView* header) : QObject(header) {
    header->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, &HeaderSectionKeys::currentSectionMoved);
    connect(header, &QHeaderView::sectionMoved, this, &HeaderSectionKeys::currentSectionMoved);
    connect(header, &QHeaderView::geometriesChanged, this, &HeaderSectionKeys::currentSectionMoved);
    if (auto* table = qobject_cast<QAbstractScrollArea*>(header->parentWidget())) {
        // Scrolling the table sideways shifts the sections on screen without resizing or
        // reordering any, so the scroll bar has to be followed too.
        connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &HeaderSectionKeys::currentSectionMoved);
    }
}

void HeaderSectionKeys::install() {
    const QString name = QStringLiteral("palvenorHeaderSectionWatch");
    // The named child of the application marks the work as done, so a second call adds no second
    // filter.
    if (qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* watch = new HeaderSectionWatch(qApp);
    watch->setObjectName(name);
    qApp->installEventFilter(watch);
}

HeaderSectionKeys* HeaderSectionKeys::of(const QHeaderView* header) {
    return header ? header->findChild<HeaderSectionKeys*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void HeaderSectionKeys::follow(QHeaderView* header) {
    // A column header that sorts nothing takes no clicks: a click would only move a hidden sort
    // indicator, and a screen reader would be offered a press that does nothing.
    if (header->orientation() == Qt::Horizontal && !header->isSortIndicatorShown()) header->setSectionsClickable(false);
    // A header can be shown many times. Reusing the helper it already has avoids a second one,
    // which would handle each key again.
    HeaderSectionKeys* keys = of(header);
    if (!keys && sortable(*header)) keys = new HeaderSectionKeys(header);
    // Set on each show, so a header that no longer sorts leaves the Tab chain. One that never had
    // a helper keeps its own focus policy.
    if (keys) header->setFocusPolicy(sortable(*header) ? Qt::TabFocus : Qt::NoFocus);
}

int HeaderSectionKeys::currentSection(const QHeaderView* header) {
    const HeaderSectionKeys* keys = of(header);
    return keys && keys->takesKeys() ? keys->current_ : -1;
}

QRect HeaderSectionKeys::currentSectionRect(const QHeaderView* header) {
    const int section = currentSection(header);
    return section < 0 ? QRect() : sectionRect(*header, section).intersected(header->rect());
}

void HeaderSectionKeys::press(QHeaderView* header, int logicalIndex) {
    if (!header->isEnabled() || !header->sectionsClickable() || !shown(*header, logicalIndex)) return;
    bringIntoView(header, logicalIndex);
    // What the header's own click does: pressed, the sort indicator flipped (the section's initial
    // order for a newly sorted one), clicked.
    Q_EMIT header->sectionPressed(logicalIndex);
    if (header->isSortIndicatorShown()) {
        Qt::SortOrder order = header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        // A press on the sorted section keeps the flipped order, so descending becomes ascending.
        // Any other section starts with the order its model gives for it, or ascending if the
        // model gives none.
        if (header->sortIndicatorSection() != logicalIndex) {
            const QVariant initial = header->model() ? header->model()->headerData(logicalIndex, header->orientation(),
                                                                                    Qt::InitialSortOrderRole)
                                                     : QVariant();
            order = initial.canConvert<int>() ? Qt::SortOrder(initial.toInt()) : Qt::AscendingOrder;
        }
        // Set before sectionClicked goes out, so a slot on that signal already reads the new
        // section and order.
        header->setSortIndicator(logicalIndex, order);
    }
    Q_EMIT header->sectionClicked(logicalIndex);
}

// The cast holds because the constructor accepts only a QHeaderView as parent; the object must not
// be given another parent later.
QHeaderView* HeaderSectionKeys::header() const { return static_cast<QHeaderView*>(parent()); }

bool HeaderSectionKeys::takesKeys() const { return sortable(*header()); }

int HeaderSectionKeys::shownSection(int visual, int step) const {
    const QHeaderView* sections = header();
    // `step` must be 1 or -1. With visual position 2 hidden, Right from 1 starts at 2, skips it
    // and returns the section at 3. A start beyond either end skips the loop, so the current
    // section stays.
    for (int index = visual; index >= 0 && index < sections->count(); index += step) {
        const int logical = sections->logicalIndex(index);
        if (shown(*sections, logical)) return logical;
    }
    return current_;
}

void HeaderSectionKeys::moveTo(int logicalIndex) {
    if (!shown(*header(), logicalIndex)) return;
    current_ = logicalIndex;
    bringIntoView(header(), logicalIndex);
    // Sent after the new index is stored and the table has scrolled, so a listener asking for the
    // section's rectangle gets the final one.
    Q_EMIT currentSectionMoved();
    announce();
}

// Assistive technology hears of the section as the focus: the table's child for it.
void HeaderSectionKeys::announce() const {
    QWidget* table = header()->parentWidget();
    if (!QAccessible::isActive() || !header()->hasFocus() || !table) return;
    QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(table);
    // In screen coordinates, as accessible objects report their rectangles. The child is matched
    // by place and role, so hidden or reordered columns need no index arithmetic.
    const QRect wanted(header()->mapToGlobal(sectionRect(*header(), current_).topLeft()),
                       sectionRect(*header(), current_).size());
    // The column headers come before the first row's cells.
    const int reach = cells ? std::min(cells->childCount(), header()->count() + 2) : 0;
    for (int index = 0; index < reach; ++index) {
        QAccessibleInterface* child = cells->child(index);
        if (child && child->role() == QAccessible::ColumnHeader && child->rect() == wanted) {
            QAccessibleEvent focus(child, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
            return;
        }
    }
}

bool HeaderSectionKeys::eventFilter(QObject*, QEvent* event) {
    if (!takesKeys()) return false;
    QHeaderView* sections = header();
    if (event->type() == QEvent::FocusIn) {
        // The section used last is preferred, then the sorted one, then the first shown in visual
        // order. If none is shown, start stays -1 and moveTo() ignores it.
        int start = shown(*sections, current_) ? current_ : sections->sortIndicatorSection();
        if (!shown(*sections, start)) start = -1;
        for (int visual = 0; start < 0 && visual < sections->count(); ++visual) {
            if (shown(*sections, sections->logicalIndex(visual))) start = sections->logicalIndex(visual);
        }
        moveTo(start);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Combinations such as Ctrl+Left are left to others; the keypad flag alone does not count as a
    // modifier.
    if (key->modifiers() & ~(Qt::KeypadModifier)) return false;
    const int forward = sections->layoutDirection() == Qt::RightToLeft ? -1 : 1;
    const int visual = sections->visualIndex(current_);
    switch (key->key()) {
        // In a right-to-left layout `forward` is -1, so Left goes to the next higher visual
        // position, which is drawn further left. The key is consumed even when there is nowhere to
        // go.
        case Qt::Key_Left: moveTo(shownSection(visual - forward, -forward)); return true;
        case Qt::Key_Right: moveTo(shownSection(visual + forward, forward)); return true;
        case Qt::Key_Home: moveTo(shownSection(0, 1)); return true;
        case Qt::Key_End: moveTo(shownSection(sections->count() - 1, -1)); return true;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select: press(sections, current_); return true;
        default: return false;
    }
}

} // namespace palvenor
