// Every control of every screen, acted on by a mouse and by a screen reader, must do the same. Each
// view snapshot mode renders (every screen, sheet and settings pane registers there) is built twice
// side by side. The walk visits every control a mouse can act on, the ones the screen shows at
// first and the ones acting on others reveals: it clicks the control in one copy (or right-clicks,
// types, or presses a sortable header's section from the keyboard) and performs in the other the
// accessible action a screen reader would use (press, toggle, ShowMenu, set text). The two copies
// must then show the same, the control must have told the same (clicked, activated, ...) and the
// same windows must have opened (menus, pop-ups, sheets, dialogs, which the walk closes at once).
// A control that offers no action for what a click does, or whose action does something else,
// fails. What two fresh copies already show differently (a key made at random) is no act's effect;
// copies that drift apart otherwise are built again.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFocusFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "app/design/AccessibleItemView.hpp"
#include "app/shell/AppSnapshots.hpp"
#include "kit/ui/AccessibleButton.hpp"
#include "kit/ui/AccessibleLineEdit.hpp"
#include "kit/ui/ButtonMenu.hpp"
#include "kit/ui/HeaderSectionKeys.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"
#include "support/QStringPrinter.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using namespace std::chrono_literals;

// What a control tells when it is used; other signals describe state, which the copies compare.
const QStringList kToldSignals{QStringLiteral("clicked"), QStringLiteral("activated"), QStringLiteral("textActivated"),
                               QStringLiteral("triggered"), QStringLiteral("sectionClicked")};

// ---- What a copy shows ------------------------------------------------------------------------

QString keyOf(const QWidget& widget) {
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName();
}

QString indexPath(QModelIndex index) {
    QStringList steps;
    for (; index.isValid(); index = index.parent()) steps.prepend(QStringLiteral("%1,%2").arg(index.row()).arg(index.column()));
    return steps.join(QLatin1Char('/'));
}

QString itemsOf(const QAbstractItemView& view) {
    const QAbstractItemModel* model = view.model();
    if (!model) return {};
    QStringList parts{QStringLiteral("%1 rows").arg(model->rowCount(view.rootIndex()))};
    // A view that selects nothing shows its current item only as the focus ring.
    if (view.selectionMode() != QAbstractItemView::NoSelection) {
        parts << QStringLiteral("current %1").arg(indexPath(view.currentIndex()));
    }
    if (view.selectionModel()) {
        QStringList selected;
        for (const QModelIndex& index : view.selectionModel()->selectedIndexes()) selected << indexPath(index);
        selected.sort();
        parts << QStringLiteral("selected ") + selected.join(QLatin1Char(' '));
    }
    for (int row = 0; row < std::min(5, model->rowCount(view.rootIndex())); ++row) {
        for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view.rootIndex());
            parts << index.data().toString() + QLatin1Char('/') + index.data(Qt::CheckStateRole).toString();
        }
    }
    return parts.join(QStringLiteral("; "));
}

QString stateOf(const QWidget& widget) {
    QStringList parts{QString::fromLatin1(widget.metaObject()->className())};
    if (!widget.isEnabled()) parts << QStringLiteral("disabled");
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        parts << button->text() << (button->isChecked() ? QStringLiteral("on") : QString());
    } else if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        parts << box->currentText();
    } else if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        parts << field->text();
    } else if (const auto* area = qobject_cast<const QPlainTextEdit*>(&widget)) {
        parts << area->toPlainText();
    } else if (const auto* rich = qobject_cast<const QTextEdit*>(&widget)) {
        parts << rich->toPlainText();
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        parts << label->text();
    } else if (const auto* stack = qobject_cast<const QStackedWidget*>(&widget)) {
        parts << QString::number(stack->currentIndex());
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(&widget)) {
        parts << QString::number(tabs->currentIndex());
    } else if (const auto* header = qobject_cast<const QHeaderView*>(&widget)) {
        parts << QStringLiteral("sorted %1 %2").arg(header->sortIndicatorSection()).arg(int(header->sortIndicatorOrder()));
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        parts << itemsOf(*view);
    }
    return parts.join(QStringLiteral(" | "));
}

// Where the keyboard's focus is and how far a list is scrolled (its scroll bars) differ between a click and a
// screen reader's action without being an effect of either.
bool describesState(const QWidget& widget) {
    return !widget.isWindow() && widget.isVisible() && !qobject_cast<const QFocusFrame*>(&widget) &&
           !qobject_cast<const QScrollBar*>(&widget) && widget.objectName() != QLatin1String("qt_scrollarea_vcontainer") &&
           widget.objectName() != QLatin1String("qt_scrollarea_hcontainer");
}

// One line per shown widget, by its path from the copy's root.
void describe(const QWidget& widget, const QString& path, QStringList& lines) {
    lines << path + QStringLiteral(": ") + stateOf(widget);
    QHash<QString, int> seen;
    for (QObject* child : widget.children()) {
        auto* part = qobject_cast<QWidget*>(child);
        if (!part || !describesState(*part)) continue;
        const QString key = keyOf(*part);
        describe(*part, path + QLatin1Char('/') + key + QLatin1Char('#') + QString::number(seen[key]++), lines);
    }
}

QStringList shown(const QWidget& root) {
    QStringList lines;
    describe(root, keyOf(root), lines);
    return lines;
}

// The widget at a path made by `describe`.
QWidget* widgetAt(QWidget* root, const QString& path) {
    QStringList steps = path.split(QLatin1Char('/'));
    if (!root || steps.takeFirst() != keyOf(*root)) return nullptr;
    QWidget* at = root;
    for (const QString& step : std::as_const(steps)) {
        const qsizetype mark = step.lastIndexOf(QLatin1Char('#'));
        const QString key = step.left(mark);
        int wanted = step.mid(mark + 1).toInt();
        QWidget* next = nullptr;
        for (QObject* child : at->children()) {
            auto* part = qobject_cast<QWidget*>(child);
            if (part && describesState(*part) && keyOf(*part) == key && wanted-- == 0) {
                next = part;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

// ---- What an act did --------------------------------------------------------------------------

// The windows that open while an act runs, each closed as soon as it has been seen.
class OpenedWindows : public QObject {
public:
    OpenedWindows() { qApp->installEventFilter(this); }
    ~OpenedWindows() override { qApp->removeEventFilter(this); }

    void start() {
        seen_.clear();
        watching_ = true;
    }
    QStringList stop() {
        testing::drainEvents();
        watching_ = false;
        return seen_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watching_ || event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || window->windowType() == Qt::ToolTip) return false;
        seen_ << titleOf(*window);
        // A menu or dialog may run a loop of its own: it ends there.
        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
        return false;
    }

private:
    static QString titleOf(const QWidget& window) {
        QString title = keyOf(window) + QLatin1Char(' ') + window.windowTitle();
        if (const auto* menu = qobject_cast<const QMenu*>(&window)) {
            QStringList items;
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator()) items << action->text();
            }
            title += QStringLiteral(" [") + items.join(QStringLiteral(" | ")) + QLatin1Char(']');
        }
        return title;
    }

    bool watching_ = false;
    QStringList seen_;
};

// The told signals of an object while an act runs.
class Told {
public:
    explicit Told(QObject* object) {
        const QMetaObject* meta = object->metaObject();
        for (int index = 0; index < meta->methodCount(); ++index) {
            const QMetaMethod method = meta->method(index);
            if (method.methodType() == QMetaMethod::Signal && kToldSignals.contains(QString::fromLatin1(method.name()))) {
                spies_.push_back(std::make_unique<QSignalSpy>(object, method));
            }
        }
    }
    QString what() const {
        QStringList names;
        for (const auto& spy : spies_) {
            if (!spy->isEmpty()) names << QString::fromLatin1(spy->signal()) + QStringLiteral(" x%1").arg(spy->count());
        }
        names.sort();
        return names.join(QLatin1Char(' '));
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

// ---- Acting -----------------------------------------------------------------------------------

// A click, a key and a screen reader act in the active window. The desktop makes a window active
// when it is clicked; made so here through the platform, no activation of the other copy is still
// on its way to take the focus back to that copy in the middle of an act.
void activate(QWidget* window) {
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << keyOf(*window).toStdString();
}

QAccessibleInterface* accessibleChild(QWidget* control, int child) {
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(control);
    return whole && child >= 0 ? whole->child(child) : whole;
}

QStringList actionsOf(QAccessibleInterface* object) {
    QAccessibleActionInterface* actions = object ? object->actionInterface() : nullptr;
    QStringList names = actions ? actions->actionNames() : QStringList();
    names.removeAll(QAccessibleActionInterface::setFocusAction());
    return names;
}

// What a screen reader's action does: nothing when the control does not offer it.
void perform(QAccessibleInterface* object, const QString& action) {
    if (object && actionsOf(object).contains(action)) object->actionInterface()->doAction(action);
}

void click(QWidget* control, const QPoint& global, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {}) {
    const QPoint local = control->mapFromGlobal(global);
    QWidget* target = control->childAt(local);
    if (!target) target = control;
    const QPoint at = target->mapFromGlobal(global);
    if (button == Qt::RightButton) {
        QTest::mousePress(target, button, modifiers, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, global, modifiers);
        QCoreApplication::sendEvent(target, &menu);
        QTest::mouseRelease(target, button, modifiers, at);
    } else {
        QTest::mouseClick(target, button, modifiers, at);
    }
}

QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

// Where a click presses a button: a check box or radio button takes it only on its box and label,
// which may end well before the button does; any other button in its middle.
QPoint whereToPress(const QAbstractButton& button) {
    const bool box = qobject_cast<const QCheckBox*>(&button);
    if (!box && !qobject_cast<const QRadioButton*>(&button)) return centreOf(button);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect clickable = button.style()->subElementRect(
        box ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, &button);
    return button.mapToGlobal(clickable.center());
}

// Where a click ticks an item: its check indicator, else its middle.
QPoint whereToClick(QWidget* control, QAccessibleInterface* child) {
    const QPoint middle = child->rect().center();
    auto* view = qobject_cast<QAbstractItemView*>(control);
    if (!view || child->role() == QAccessible::ColumnHeader) return middle;
    const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(middle));
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !index.data(Qt::CheckStateRole).isValid()) return middle;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect tick = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    return view->viewport()->mapToGlobal(tick.center());
}

// The header a point of the view lies on; none elsewhere.
QHeaderView* headerAt(QWidget* view, const QPoint& global) {
    QWidget* surface = view->childAt(view->mapFromGlobal(global));
    if (auto* header = qobject_cast<QHeaderView*>(surface)) return header;
    return surface ? qobject_cast<QHeaderView*>(surface->parentWidget()) : nullptr;
}

// One way a mouse or keyboard uses a control, beside the screen reader's way of doing the same.
struct Act {
    QString name;
    std::function<void(QWidget*)> byHand;
    std::function<void(QWidget*)> byScreenReader;
    // Whether what the control tells counts; a menu opened is what ShowMenu promises.
    bool told = true;
};

// The acts of an item view's, header's or tab bar's parts: the parts a mouse reaches, of the first
// two rows and every folder's first row for items.
std::vector<Act> partActs(QWidget* control) {
    std::vector<Act> acts;
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(control);
    auto* view = qobject_cast<QAbstractItemView*>(control);
    const QRect visible(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (int child = 0; whole && child < whole->childCount(); ++child) {
        QAccessibleInterface* part = whole->child(child);
        if (!part || part->object() || !visible.contains(part->rect().center())) continue;
        const bool header = part->role() == QAccessible::ColumnHeader || part->role() == QAccessible::RowHeader;
        if (view && !header) {
            const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(part->rect().center()));
            if (!index.isValid() || index.row() > (index.parent().isValid() ? 0 : 1)) continue;
        }
        const QString name = QStringLiteral("%1 \"%2\"").arg(child).arg(part->text(QAccessible::Name).left(30));
        const QStringList actions = actionsOf(part);
        acts.push_back({name + QStringLiteral(" click"),
                        [child](QWidget* at) { click(at, whereToClick(at, accessibleChild(at, child))); },
                        [child, first = actions.value(0)](QWidget* at) { perform(accessibleChild(at, child), first); }});
        if (actions.contains(QAccessibleActionInterface::toggleAction()) && actions.first() != QAccessibleActionInterface::toggleAction()) {
            const bool several = view && (view->selectionMode() == QAbstractItemView::ExtendedSelection ||
                                          view->selectionMode() == QAbstractItemView::MultiSelection);
            acts.push_back({name + QStringLiteral(" toggle"),
                            [child, several](QWidget* at) {
                                click(at, whereToClick(at, accessibleChild(at, child)), Qt::LeftButton,
                                      several ? Qt::ControlModifier : Qt::NoModifier);
                            },
                            [child](QWidget* at) {
                                perform(accessibleChild(at, child), QAccessibleActionInterface::toggleAction());
                            }});
        }
        // A right click asks for a menu only where the view answers it with one.
        const bool menus = actions.contains(QAccessibleActionInterface::showMenuAction()) ||
                           control->contextMenuPolicy() == Qt::CustomContextMenu ||
                           control->contextMenuPolicy() == Qt::ActionsContextMenu;
        if (view && !header && menus) {
            acts.push_back({name + QStringLiteral(" menu"),
                            [child](QWidget* at) {
                                click(at, accessibleChild(at, child)->rect().center(), Qt::RightButton);
                            },
                            [child](QWidget* at) {
                                perform(accessibleChild(at, child), QAccessibleActionInterface::showMenuAction());
                            },
                            false});
        }
        // A sortable header is reached by Tab and sorted with the keys.
        if (QHeaderView* sections = headerAt(control, part->rect().center()); sections && (sections->focusPolicy() & Qt::TabFocus)) {
            const int logical = sections->logicalIndexAt(sections->viewport()->mapFromGlobal(part->rect().center()));
            acts.push_back({name + QStringLiteral(" keys"),
                            [child](QWidget* at) { click(at, accessibleChild(at, child)->rect().center()); },
                            [child, logical](QWidget* at) {
                                QHeaderView* keyed = headerAt(at, accessibleChild(at, child)->rect().center());
                                keyed->setFocus(Qt::TabFocusReason);
                                QTest::keyClick(keyed, Qt::Key_Home);
                                for (int step = 0; step < keyed->count(); ++step) {
                                    if (palvenor::HeaderSectionKeys::currentSection(keyed) == logical) break;
                                    QTest::keyClick(keyed, Qt::Key_Right);
                                }
                                QTest::keyClick(keyed, Qt::Key_Space);
                            }});
        }
    }
    return acts;
}

std::vector<Act> actsOf(QWidget* control) {
    using A = QAccessibleActionInterface;
    const QStringList actions = actionsOf(QAccessible::queryAccessibleInterface(control));
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        const auto press = [](QWidget* at) { click(at, whereToPress(*static_cast<QAbstractButton*>(at))); };
        std::vector<Act> acts{{QStringLiteral("click"), press,
                               [first = actions.value(0)](QWidget* at) { perform(accessibleChild(at, -1), first); }}};
        if (actions.contains(A::toggleAction()) && actions.first() != A::toggleAction()) {
            acts.push_back({QStringLiteral("toggle"), press,
                            [](QWidget* at) { perform(accessibleChild(at, -1), A::toggleAction()); }});
        }
        // Where a menu hangs on the button, ShowMenu opens it, as the click or the arrow beside it does.
        if (palvenor::buttonMenu(button) || actions.contains(A::showMenuAction())) {
            acts.push_back({QStringLiteral("menu"),
                            [](QWidget* at) {
                                auto* tool = qobject_cast<QToolButton*>(at);
                                const bool split = tool && tool->menu() && tool->popupMode() != QToolButton::InstantPopup;
                                click(at, split ? at->mapToGlobal(QPoint(at->width() - 4, at->height() / 2)) : centreOf(*at));
                            },
                            [](QWidget* at) { perform(accessibleChild(at, -1), A::showMenuAction()); }, false});
        }
        return acts;
    }
    if (qobject_cast<QComboBox*>(control)) {
        return {{QStringLiteral("click"), [](QWidget* at) { click(at, centreOf(*at)); },
                 [first = actions.value(0)](QWidget* at) { perform(accessibleChild(at, -1), first); }}};
    }
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control)) {
        return {{QStringLiteral("type"),
                 [](QWidget* at) {
                     click(at, centreOf(*at));
                     QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClicks(at, QStringLiteral("walk"));
                 },
                 [](QWidget* at) {
                     QAccessibleInterface* field = accessibleChild(at, -1);
                     if (QAccessibleEditableTextInterface* text = field->editableTextInterface()) {
                         text->replaceText(0, field->textInterface()->characterCount(), QStringLiteral("walk"));
                     }
                 }}};
    }
    return partActs(control);
}

bool isControl(const QWidget& widget) {
    if (!widget.isVisible() || !widget.isEnabled() || qobject_cast<const QScrollBar*>(&widget)) return false;
    if (qobject_cast<const QComboBox*>(widget.parentWidget())) return false;
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) return !field->isReadOnly();
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(&widget)) return !area->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&widget)) return !rich->isReadOnly();
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QTabBar*>(&widget) ||
           (qobject_cast<const QAbstractItemView*>(&widget) && !qobject_cast<const QHeaderView*>(&widget));
}

QString pathOf(const QString& line) { return line.left(line.indexOf(QStringLiteral(": "))); }

// The paths of the controls a copy shows now.
QStringList controlsOf(QWidget* root) {
    QStringList paths;
    for (const QString& line : shown(*root)) {
        const QString path = pathOf(line);
        if (QWidget* widget = widgetAt(root, path); widget && isControl(*widget)) paths << path;
    }
    return paths;
}

// ---- The walk ---------------------------------------------------------------------------------

// The paths of the lines that one copy shows and the other does not.
QSet<QString> differingPaths(const QStringList& one, const QStringList& other) {
    const QSet<QString> first(one.begin(), one.end());
    const QSet<QString> second(other.begin(), other.end());
    QSet<QString> paths;
    for (const QString& line : (first - second) + (second - first)) paths.insert(pathOf(line));
    return paths;
}

// The first line where two copies differ.
QString firstDifference(const QStringList& mouse, const QStringList& reader) {
    for (qsizetype line = 0; line < std::max(mouse.size(), reader.size()); ++line) {
        if (mouse.value(line) != reader.value(line)) {
            return QStringLiteral("click shows \"%1\", screen reader \"%2\"").arg(mouse.value(line), reader.value(line));
        }
    }
    return {};
}

class Walk {
public:
    Walk(QString name, palvenor::PalvenorSnapshot::ViewFactory make, QSize size)
        : name_(std::move(name)), make_(std::move(make)), size_(size) {}
    ~Walk() { drop(); }

    // One line per act whose two ways differ.
    QStringList run() {
        build();
        QStringList queue = controlsOf(mouse_);
        while (!queue.isEmpty()) {
            const QString path = queue.takeFirst();
            if (visited_.contains(path)) continue;
            visited_.insert(path);
            visit(path);
            for (const QString& more : controlsOf(mouse_)) {
                if (!visited_.contains(more) && !queue.contains(more)) queue << more;
            }
        }
        return failures_;
    }

private:
    void build() {
        drop();
        mouse_ = make_();
        reader_ = make_();
        for (QWidget* copy : {mouse_.data(), reader_.data()}) {
            copy->resize(size_);
            copy->show();
        }
        fresh_ = inStep();
        // What the first two copies still show differently once settled (a key made at random) is
        // what every copy shows its own way: no act's effect.
        if (!steadinessKnown_ && !fresh_) {
            unsteady_ = differingPaths(shown(*mouse_), shown(*reader_));
            fresh_ = true;
        }
        steadinessKnown_ = true;
    }

    void drop() {
        delete mouse_;
        delete reader_;
        testing::drainEvents();
    }

    bool inStep(std::chrono::milliseconds limit = 3s) {
        return testing::waitUntil([this] { return mouse_ && reader_ && steady(*mouse_) == steady(*reader_); }, limit);
    }

    QStringList steady(const QWidget& copy) const {
        QStringList lines = shown(copy);
        lines.removeIf([this](const QString& line) { return unsteady_.contains(pathOf(line)); });
        return lines;
    }

    void visit(const QString& path) {
        // A control the copies no longer show (a sheet closed, a row deleted) is met in new ones.
        if (!fresh_ && (!inStep() || !usable(path))) build();
        if (!usable(path)) return;
        for (const Act& act : actsOf(widgetAt(mouse_, path))) {
            if (!usable(path)) break;
            fresh_ = false;
            if (const QString difference = compare(path, act); !difference.isEmpty()) {
                failures_ << QStringLiteral("%1: %2 [%3]: %4").arg(name_, path, act.name, difference);
                build();
            }
        }
    }

    bool usable(const QString& path) {
        QWidget* mouse = widgetAt(mouse_, path);
        QWidget* reader = widgetAt(reader_, path);
        return mouse && reader && isControl(*mouse) && isControl(*reader);
    }

    QString compare(const QString& path, const Act& act) {
        // Each act starts with the focus nowhere: a click moves it and a screen reader's action does
        // not, and a list that holds the focus picks a current row whenever its rows change.
        for (QWidget* copy : {mouse_.data(), reader_.data()}) {
            if (QWidget* focus = copy->focusWidget()) focus->clearFocus();
        }
        const auto [mouseTold, mouseOpened] = actOn(act.byHand, mouse_, path);
        const auto [readerTold, readerOpened] = actOn(act.byScreenReader, reader_, path);
        if (act.told && mouseTold != readerTold) {
            return QStringLiteral("click tells \"%1\", screen reader \"%2\"").arg(mouseTold, readerTold);
        }
        if (mouseOpened != readerOpened) {
            return QStringLiteral("click opens \"%1\", screen reader \"%2\"")
                .arg(mouseOpened.join(QStringLiteral(", ")), readerOpened.join(QStringLiteral(", ")));
        }
        if (!mouse_ || !reader_) return QStringLiteral("a copy is gone");
        if (!inStep(2s)) return firstDifference(steady(*mouse_), steady(*reader_));
        return {};
    }

    std::pair<QString, QStringList> actOn(const std::function<void(QWidget*)>& how, QWidget* copy, const QString& path) {
        if (!copy) return {};
        activate(copy->window());
        // Activating runs what was posted, which may have built the control anew (a list's row
        // widgets after an earlier act): it is looked up only now.
        QWidget* control = widgetAt(copy, path);
        if (!control) return {};
        const Told told(control);
        opened_.start();
        how(control);
        // What the act posted (a screen reader's click comes once its call is answered) runs first.
        const QStringList opened = opened_.stop();
        return {told.what(), opened};
    }

    QString name_;
    palvenor::PalvenorSnapshot::ViewFactory make_;
    QSize size_;
    QPointer<QWidget> mouse_;
    QPointer<QWidget> reader_;
    bool fresh_ = false;
    bool steadinessKnown_ = false;
    QSet<QString> unsteady_;
    QSet<QString> visited_;
    QStringList failures_;
    OpenedWindows opened_;
};

// The program as it starts, with nothing opened outside the test and the theme put back after.
class TheWalk : public ::testing::Test {
protected:
    // As the application wires them, but for the focus's return to a window's opener: the walk leaves
    // the focus where each act puts it, and a copy given the focus back moves its lists' current rows.
    static void SetUpTestSuite() {
        AccessibleItemView::install();
        palvenor::installAccessibleButtons();
        palvenor::installAccessibleLineEdits();
        palvenor::HeaderSectionKeys::install();
    }

    TheWalk() {
        palvenor::PalvenorWorkspace::setOpener([](const QUrl&) { return true; });
        for (const char* scheme : {"http", "https", "file", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink_, "open");
        }
    }
    ~TheWalk() override {
        palvenor::PalvenorThemeStore& themes = palvenor::PalvenorThemeStore::shared();
        themes.setThemeID(themeID_);
        themes.setMode(mode_);
        for (const char* scheme : {"http", "https", "file", "mailto"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        palvenor::PalvenorWorkspace::setOpener({});
    }

    QObject sink_;
    const QString themeID_ = palvenor::PalvenorThemeStore::shared().themeID();
    const palvenor::PalvenorAppearanceMode mode_ = palvenor::PalvenorThemeStore::shared().mode();
};

class AccessibleActionsWalk : public TheWalk, public ::testing::WithParamInterface<QString> {};

QList<palvenor::PalvenorSnapshotView> everyView() {
    QList<palvenor::PalvenorSnapshotView> views = appSnapshots().views();
    views += palvenor::PalvenorSnapshotRegistry::kit().views();
    return views;
}

std::vector<QString> viewNames() {
    std::vector<QString> names;
    for (const auto& view : everyView()) names.push_back(view.name);
    return names;
}

TEST_P(AccessibleActionsWalk, EveryControlDoesForAScreenReaderWhatAClickDoes) {
    for (const auto& view : everyView()) {
        if (view.name != GetParam()) continue;
        const QStringList failures = Walk(view.name, view.make, QSize(view.width, view.height)).run();
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryView, AccessibleActionsWalk, ::testing::ValuesIn(viewNames()),
                         [](const auto& info) { return info.param.toStdString(); });

// ---- The walk finds what it must --------------------------------------------------------------

// A checkable button on the interface a desktop toolkit gives by default: its Toggle flips the
// check state without a click, so what hangs on the click does not happen.
class ToggleWithoutClick : public QAccessibleWidget {
public:
    explicit ToggleWithoutClick(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::CheckBox) {}
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& action) override {
        if (action == toggleAction()) static_cast<QAbstractButton*>(widget())->toggle();
    }
};

QAccessibleInterface* plantedToggle(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button && button->objectName() == QLatin1String("plantedToggle") ? new ToggleWithoutClick(button) : nullptr;
}

QWidget* plantedButtonScreen() {
    // Asked before the application's own, which the kit's buttons install again as they are made.
    QAccessible::removeFactory(plantedToggle);
    QAccessible::installFactory(plantedToggle);
    auto* screen = new QWidget();
    auto* column = new QVBoxLayout(screen);
    auto* said = new QLabel(QStringLiteral("Light"), screen);
    // Named before its label is set: setting the label already makes its interface.
    auto* dark = new QPushButton(screen);
    dark->setObjectName(QStringLiteral("plantedToggle"));
    dark->setText(QStringLiteral("Dark"));
    dark->setCheckable(true);
    QObject::connect(dark, &QAbstractButton::clicked, said, [said, dark] {
        said->setText(dark->isChecked() ? QStringLiteral("Dark") : QStringLiteral("Light"));
    });
    column->addWidget(said);
    column->addWidget(dark);
    return screen;
}

// A list of ticks on Qt's own item interface, whose Toggle selects where nothing can be selected.
QWidget* plantedListScreen() {
    QAccessible::removeFactory(AccessibleItemView::interfaceFor);
    auto* screen = new QWidget();
    auto* column = new QVBoxLayout(screen);
    auto* said = new QLabel(QStringLiteral("none ticked"), screen);
    auto* model = new QStandardItemModel(screen);
    for (const char* term : {"photo", "editor"}) {
        auto* item = new QStandardItem(QString::fromLatin1(term));
        item->setCheckable(true);
        model->appendRow(item);
    }
    QObject::connect(model, &QStandardItemModel::itemChanged, said,
                     [said](QStandardItem* item) { said->setText(item->text() + QStringLiteral(" ticked")); });
    auto* list = new QListView(screen);
    list->setObjectName(QStringLiteral("plantedList"));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setModel(model);
    column->addWidget(said);
    column->addWidget(list);
    QAccessible::queryAccessibleInterface(list);
    QAccessible::installFactory(AccessibleItemView::interfaceFor);
    return screen;
}

// A sound screen with what the walk must not take for a fault: a key made afresh for every copy,
// and a check box that reaches far past its label, where a click does nothing.
QWidget* plantedSoundScreen() {
    auto* screen = new QWidget();
    auto* column = new QVBoxLayout(screen);
    column->addWidget(new QLabel(QUuid::createUuid().toString(), screen));
    auto* said = new QLabel(QStringLiteral("without notes"), screen);
    auto* notes = new QCheckBox(QStringLiteral("Notes"), screen);
    QObject::connect(notes, &QCheckBox::toggled, said, [said](bool on) {
        said->setText(on ? QStringLiteral("with notes") : QStringLiteral("without notes"));
    });
    column->addWidget(said);
    column->addWidget(notes);
    return screen;
}

TEST_F(TheWalk, PassesASoundScreenWhoseCopiesDifferByAKey) {
    const QStringList failures = Walk(QStringLiteral("Planted"), plantedSoundScreen, QSize(300, 200)).run();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TheWalk, FindsACheckableButtonWhoseToggleDoesNotClick) {
    const QStringList failures = Walk(QStringLiteral("Planted"), plantedButtonScreen, QSize(300, 200)).run();
    ASSERT_FALSE(failures.isEmpty());
    for (const QString& failure : failures) EXPECT_TRUE(failure.contains(QStringLiteral("plantedToggle"))) << failure.toStdString();
}

TEST_F(TheWalk, FindsAnItemViewOnQtsOwnInterface) {
    const QStringList failures = Walk(QStringLiteral("Planted"), plantedListScreen, QSize(300, 300)).run();
    ASSERT_FALSE(failures.isEmpty());
    for (const QString& failure : failures) EXPECT_TRUE(failure.contains(QStringLiteral("plantedList"))) << failure.toStdString();
}

}
}
