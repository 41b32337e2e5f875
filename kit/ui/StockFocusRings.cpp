#include "kit/ui/StockFocusRings.hpp"

#include "kit/ui/HazelFocusRing.hpp"
#include "kit/ui/HeaderSectionKeys.hpp"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace palvenor {

namespace {

constexpr const char* kBedRadius = "palvenorFocusBedRadius";
constexpr double kStockRadius = 4;

bool isStockControl(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QPushButton*>(widget) ||
           qobject_cast<const QToolButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

// The bed the control sits in, else the control itself.
QWidget* shapeOf(QWidget* control) {
    for (QWidget* step = control; step && !step->isWindow(); step = step->parentWidget()) {
        if (step->property(kBedRadius).isValid()) return step;
    }
    return control;
}

} // namespace

// The ring over one control. A focus frame, as the desktop's own, so that assistive technology
// passes it by; it places itself rather than follow the style's margins, so that the ring lies
// just inside the control's shape as on the kit's own controls.
class StockFocusRing : public QFocusFrame {
public:
    // Rings the control from now on; none: rings nothing.
    void ring(QWidget* control) {
        if (shape_) shape_->removeEventFilter(this);
        disconnect(changed_);
        control_ = control;
        shape_ = control ? shapeOf(control) : nullptr;
        if (!shape_) {
            hide();
            return;
        }
        setParent(shape_);
        shape_->installEventFilter(this);
        if (auto* tabs = qobject_cast<QTabBar*>(control)) {
            changed_ = connect(tabs, &QTabBar::currentChanged, this, [this] { place(); });
        } else if (auto* keys = control->findChild<HeaderSectionKeys*>(QString(), Qt::FindDirectChildrenOnly)) {
            changed_ = connect(keys, &HeaderSectionKeys::currentSectionMoved, this, [this] { place(); });
        } else if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->selectionModel()) {
            changed_ = connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { update(); });
        }
        place();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A child added later would stack above the ring.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) place();
        return QFocusFrame::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        if (!control_ || !showsFocusRing(control_) || !wanted()) return;
        QPainter painter(this);
        const QVariant radius = shape_->property(kBedRadius);
        paintFocusRing(painter, QRectF(rect()), radius.isValid() ? radius.toDouble() : kStockRadius,
                       KitEnvironment::of(control_));
    }

private:
    // An item view rings its current row itself; a header rings the section the keyboard is on.
    bool wanted() const {
        if (const auto* header = qobject_cast<const QHeaderView*>(control_.data())) {
            return !HeaderSectionKeys::currentSectionRect(header).isEmpty();
        }
        const auto* view = qobject_cast<const QAbstractItemView*>(control_.data());
        return !view || !view->currentIndex().isValid();
    }

    void place() {
        const auto* tabs = qobject_cast<const QTabBar*>(control_.data());
        const auto* header = qobject_cast<const QHeaderView*>(control_.data());
        if (header && !HeaderSectionKeys::currentSectionRect(header).isEmpty()) {
            setGeometry(HeaderSectionKeys::currentSectionRect(header));
        } else {
            setGeometry(tabs && tabs->currentIndex() >= 0 ? tabs->tabRect(tabs->currentIndex()) : shape_->rect());
        }
        raise();
        update();
    }

    QPointer<QWidget> control_;
    QPointer<QWidget> shape_;
    QMetaObject::Connection changed_;
};

StockFocusRings::StockFocusRings(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void StockFocusRings::install() {
    if (qApp->findChild<StockFocusRings*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new StockFocusRings(qApp);
}

void StockFocusRings::setBed(QWidget* bed, double radius) { bed->setProperty(kBedRadius, radius); }

void StockFocusRings::follow(QWidget* focus) {
    QWidget* control = focus && isStockControl(focus) ? focus : nullptr;
    // Made at its first control, whose child it becomes.
    if (!ring_ && control) ring_ = new StockFocusRing();
    if (ring_) ring_->ring(control);
}

} // namespace palvenor
