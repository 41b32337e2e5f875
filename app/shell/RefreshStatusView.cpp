/*
 * Puts a note beside a two-page stack that holds the refresh button and the running count. Clicks
 * and shortcuts go through refresh to the environment, and what is shown comes back through its
 * signals: refreshState rereads the progress and rewrites the texts, the page and the sizes in one
 * go. Progress signals that only move the count pass through a timer first, while the others reach
 * refreshState directly.
 */
#include "app/shell/RefreshStatusView.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/RefreshStatusText.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The running count on a capsule of the design system's resting neutral fill.
class CountCapsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the height as the radius makes the ends full half circles.
        painter.fillPath(roundedPath(QRectF(rect()), height() / 2.0), neutralFill(KitEnvironment::of(this)));
    }
};

}

RefreshStatusView::RefreshStatusView(AppEnvironment& env, QWidget* parent) : QWidget(parent), env_(env) {
    setObjectName(QStringLiteral("refreshStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    note_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::secondaryLabel),
                         this);
    note_->setObjectName(QStringLiteral("refreshNote"));
    note_->hide();
    row->addWidget(note_);
    pages_ = new QWidget(this);
    stack_ = new QStackedLayout(pages_);
    stack_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pages_);

    button_ = new HazelIconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh"), hazelIcon(28), pages_);
    button_->setObjectName(QStringLiteral("refreshButton"));
    stack_->addWidget(button_);

    capsule_ = new CountCapsule(pages_);
    capsule_->setObjectName(QStringLiteral("refreshProgress"));
    capsule_->setFixedHeight(24);
    auto* countRow = new QHBoxLayout(capsule_);
    countRow->setContentsMargins(10, 0, 10, 0);
    countRow->setSpacing(6);
    countRow->addWidget(new BusySpinner(14, capsule_));
    count_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout, true), Paint::system(SystemColor::label),
                          capsule_);
    countRow->addWidget(count_);
    stack_->addWidget(capsule_);

    shortcut_ = new QShortcut(this);
    // F5 is the desktop's own key for reloading what a window shows.
    shortcut_->setKeys({QKeySequence(QStringLiteral("Ctrl+R")), QKeySequence(Qt::Key_F5)});
    forcedShortcut_ = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+R")), this);
    // The clicked signal carries no modifiers, so Alt is asked of the keyboard at that moment; the
    // shortcuts have fixed keys for each kind of pass.
    connect(button_, &QAbstractButton::clicked, this,
            [this] { refresh(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)); });
    connect(shortcut_, &QShortcut::activated, this, [this] { refresh(false); });
    connect(forcedShortcut_, &QShortcut::activated, this, [this] { refresh(true); });

    // A pass reports every keyword it reads; the count is redrawn at most ten times a second,
    // while a pass starting or ending shows at once.
    countThrottle_.setSingleShot(true);
    countThrottle_.setInterval(100);
    connect(&countThrottle_, &QTimer::timeout, this, &RefreshStatusView::refreshState);
    connect(&env_, &AppEnvironment::refreshProgressChanged, this, [this] {
        // The page on show records the running state last drawn, so a mismatch means a pass has
        // just begun or ended. A timer already running is left alone: restarting it on each signal
        // would keep pushing the redraw back while keywords arrive faster than every 100 ms.
        if (env_.refreshProgress().isRunning != (stack_->currentWidget() == capsule_)) {
            refreshState();
        } else if (!countThrottle_.isActive()) {
            countThrottle_.start();
        }
    });
    connect(&env_, &AppEnvironment::lastRefreshAtChanged, this, &RefreshStatusView::refreshState);
    // The help's "Updated 5 minutes ago" ages while nothing else changes.
    connect(&env_.minuteTick(), &MinuteTick::ticked, this, &RefreshStatusView::refreshState);
    // Fills the view before any signal has come.
    refreshState();
}

void RefreshStatusView::refresh(bool force) {
    // A request made during a pass is dropped here, not queued.
    if (env_.refreshProgress().isRunning) return;
    env_.refreshNow(force);
}

QString RefreshStatusView::helpText() const {
    return QString::fromStdString(refreshHelpText(env_.refreshProgress(), env_.lastRefreshAt(), env_.now()));
}

// A stacked layout's own hint covers its largest page, so the page on show is measured alone.
QSize RefreshStatusView::pageSize() const {
    // The capsule's height is fixed above what its row asks for.
    const QWidget* shown = stack_->currentWidget();
    return shown->sizeHint().expandedTo(shown->minimumSize());
}

QSize RefreshStatusView::sizeHint() const {
    QSize size = pageSize();
    // isHidden tells only whether the note itself was hidden; isVisible would also be false before
    // the window is shown, and the note's width would be missed.
    if (!note_->isHidden()) {
        const QSize note = note_->sizeHint();
        size = QSize(note.width() + layout()->spacing() + size.width(), std::max(note.height(), size.height()));
    }
    return size;
}

void RefreshStatusView::refreshState() {
    const RefreshProgress& progress = env_.refreshProgress();
    const bool running = progress.isRunning;
    // A disabled button also ignores its shortcuts.
    button_->setEnabled(!running);
    shortcut_->setEnabled(!running);
    forcedShortcut_->setEnabled(!running);
    count_->setText(QString::fromStdString(refreshCountText(progress)));
    // Digits are tabular, so a count as wide as "total/total" keeps the capsule's width for the
    // whole pass: the toolbar is not laid out again for every count.
    const std::int64_t widest = std::max(progress.total, progress.completed);
    // Measured again only when the widest count changes: with 3 of 120 done, the label is kept
    // wide enough for "120/120". The member starts at -1, so the first call measures even when the
    // total is 0.
    if (widest != widestCount_) {
        widestCount_ = widest;
        RefreshProgress widestProgress;
        widestProgress.total = widestProgress.completed = widest;
        count_->setMinimumWidth(
            count_->fontMetrics().horizontalAdvance(QString::fromStdString(refreshCountText(widestProgress))));
    }
    const QString note = QString::fromStdString(refreshNoteText(progress));
    note_->setText(note);
    note_->setAccessibleName(note);
    note_->setVisible(!note.isEmpty());
    stack_->setCurrentWidget(running ? capsule_ : button_);
    // Both sizes depend on the page and the note set above, so this must come after them; an
    // unchanged size is skipped to spare a layout.
    if (pages_->size() != pageSize()) pages_->setFixedSize(pageSize());
    if (size() != sizeHint()) setFixedSize(sizeHint());
    const QString help = helpText();
    // Counts and minute ticks can leave the help as it was; the tooltips are touched only when the
    // text differs.
    if (help == shownHelp_) return;
    shownHelp_ = help;
    button_->setToolTip(plainToolTip(help));
    setHelp(capsule_, help);
}

}
