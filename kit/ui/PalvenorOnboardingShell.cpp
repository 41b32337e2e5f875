/*
 * Runs a sequence of pages above a footer of dots and buttons. Key shortcuts and button clicks
 * both end in perform, which records the direction of a step and goes through move to showPage;
 * that builds the new page, fades the old one out while the new one comes in, and rebuilds the
 * footer. A page set by the caller enters at showPage too, but sends no signal. What a key does,
 * and where the sequence ends, is asked of a pager made afresh from the page number and count, so
 * those two are the state to keep right.
 */
#include "kit/ui/PalvenorOnboardingShell.hpp"

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/Motion.hpp"
#include "kit/ui/PalvenorOnboardingParts.hpp"
#include "kit/ui/PalvenorOnboardingTheme.hpp"
#include "kit/ui/PalvenorTheme.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace palvenor {

namespace {

using Key = PalvenorOnboardingPager::Key;

// The slide offset is kept on the page itself as a dynamic property, so that a resize in mid-slide
// can lay the page out again where it was.
const char* const kSlideProperty = "palvenor.onboarding.slide";

// Holds the pages, each stretched over the padded area and moved sideways by its slide offset;
// what overflows is cut off at the area's edge.
class PageArea : public QWidget {
public:
    explicit PageArea(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void place(QWidget* page, double slide) {
        page->setProperty(kSlideProperty, slide);
        page->setGeometry(pageRect().translated(int(std::lround(slide)), 0));
    }

    // Both hints are empty, so a large page does not force the shell to grow; the area lives on
    // its stretch in the column.
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // A page that is still fading out is a child too and is laid out with the rest. A page
        // with no recorded slide reads as 0.
        for (QWidget* page : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            place(page, page->property(kSlideProperty).toDouble());
        }
    }

private:
    QRect pageRect() const { return rect().adjusted(40, 28, -40, 0); }
};

// One dot per page, the current one in the theme's current-dot style; read as one element.
class PageDots : public QWidget {
public:
    static constexpr int dot = 7;
    static constexpr int spacing = 7;

    PageDots(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

    void setPosition(const std::pair<std::int64_t, std::int64_t>& position) {
        position_ = position;
        setAccessibleName(
            QStringLiteral("Page %1 of %2").arg(QString::number(position.first), QString::number(position.second)));
        // The fixed policy holds the widget to its size hint, which depends on the page count, so
        // the layout has to ask again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const int count = int(position_.second);
        // Three pages take 3 * 7 + 2 * 7 = 35 across: there is no gap after the last dot.
        return {count * dot + (count - 1) * spacing, dot};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const KitEnvironment environment = KitEnvironment::of(this);
        const PalvenorOnboardingTheme& theme = environment.onboardingTheme();
        const QColor current = theme.currentDot.value_or(theme.accent).resolve(environment);
        const QColor other = theme.otherDot.resolve(environment);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const int top = (height() - dot) / 2;
        for (int index = 0; index < position_.second; ++index) {
            painter.setBrush(index + 1 == position_.first ? current : other);
            painter.drawEllipse(QRectF(index * (dot + spacing), top, dot, dot));
        }
    }

private:
    std::pair<std::int64_t, std::int64_t> position_{1, 1};
};

QShortcut* keyShortcut(Qt::Key key, QWidget* parent) {
    auto* shortcut = new QShortcut(QKeySequence(key), parent);
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

} // namespace

// The widgets and arrow shortcuts have to exist before showPage at the end, since it fills the
// page area and, through refreshFooter and refreshKeys, uses the dots, the footer layout and both
// shortcuts. A page count below 1 is taken as 1.
PalvenorOnboardingShell::PalvenorOnboardingShell(int page, int pageCount, const QString& finishTitle,
                                                 bool continueIsPrimary, std::function<void()> finish,
                                                 std::function<void()> dismiss, PageBuilder content, QWidget* parent)
    : QWidget(parent),
      page_(page),
      pageCount_(std::max(pageCount, 1)),
      finishTitle_(finishTitle),
      continueIsPrimary_(continueIsPrimary),
      finish_(std::move(finish)),
      dismiss_(std::move(dismiss)),
      content_(std::move(content)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pageArea_ = new PageArea(this);
    column->addWidget(pageArea_, 1);
    column->addWidget(new onboarding::OnboardingSeparator(this));
    footer_ = new QHBoxLayout();
    footer_->setContentsMargins(20, 14, 20, 14);
    footer_->setSpacing(10);
    indicator_ = new PageDots(this);
    footer_->addWidget(indicator_, 0, Qt::AlignVCenter);
    footer_->addStretch(1);
    column->addLayout(footer_);

    // The keys act through shortcuts that are switched off where their action is none, so that
    // such a key goes on to the rest of the window.
    left_ = keyShortcut(Qt::Key_Left, this);
    connect(left_, &QShortcut::activated, this, [this] { perform(pager().action(Key::leftArrow)); });
    right_ = keyShortcut(Qt::Key_Right, this);
    connect(right_, &QShortcut::activated, this, [this] { perform(pager().action(Key::rightArrow)); });
    connect(keyShortcut(Qt::Key_Escape, this), &QShortcut::activated, this,
            [this] { perform(pager().action(Key::escape)); });
    // Return and Enter press the default button.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(keyShortcut(key, this), &QShortcut::activated, this, [this] {
            // The button is looked up at the press, because each footer rebuild replaces it.
            if (forward_) forward_->click();
        });
    }
    showPage(false);
}

PalvenorOnboardingPager PalvenorOnboardingShell::pager() const { return PalvenorOnboardingPager(pageCount_, page_); }

void PalvenorOnboardingShell::setPage(int page) {
    // This also ends the echo when a listener to pageChanged hands the same page back: move has
    // stored it before the signal goes out.
    if (page == page_) return;
    page_ = page;
    showPage(true);
}

void PalvenorOnboardingShell::setContinueIsPrimary(bool primary) {
    if (primary == continueIsPrimary_) return;
    continueIsPrimary_ = primary;
    refreshFooter();
}

bool PalvenorOnboardingShell::isKeyEnabled(Key key) const {
    // Return clicks the forward button instead of asking the pager, so the button's presence
    // decides.
    if (key == Key::returnKey) return forward_ != nullptr;
    return pager().action(key) != Action::none;
}

// Steps count from the pager's page, not from page_, which may lie outside the pages. The
// direction is stored before move, because animate reads it for the new page's starting offset.
void PalvenorOnboardingShell::perform(Action action) {
    const PalvenorOnboardingPager current = pager();
    switch (action) {
        case Action::back:
            if (current.isFirst()) return;
            direction_ = PalvenorOnboardingPager::Direction::backward;
            move(int(current.page) - 1);
            return;
        case Action::next:
            if (current.isLast()) return;
            direction_ = PalvenorOnboardingPager::Direction::forward;
            move(int(current.page) + 1);
            return;
        case Action::finish:
            if (finish_) finish_();
            return;
        case Action::dismiss:
            if (dismiss_) {
                dismiss_();
            } else if (finish_) {
                finish_();
            }
            return;
        case Action::none: return;
    }
}

void PalvenorOnboardingShell::move(int page) {
    page_ = page;
    showPage(true);
    emit pageChanged(page_);
}

// Compares the pager's page with the one on show, so a change of page_ that leads to the same page
// builds nothing. If the page on show has been destroyed, current_ reads as null and it is built
// again.
void PalvenorOnboardingShell::showPage(bool animated) {
    const int shown = int(pager().page);
    if (current_ && shown == shownPage_) return;
    QWidget* outgoing = current_;
    QWidget* incoming = content_ ? content_(shown, pageArea_) : nullptr;
    // A missing builder or a null result gives a blank page, so the steps below can count on a
    // widget.
    if (!incoming) incoming = new QWidget();
    incoming->setParent(pageArea_);
    current_ = incoming;
    shownPage_ = shown;
    static_cast<PageArea*>(pageArea_)->place(incoming, 0);
    incoming->show();
    if (animated && outgoing) {
        animate(incoming, outgoing);
    } else if (outgoing) {
        outgoing->deleteLater();
    }
    refreshFooter();
}

void PalvenorOnboardingShell::animate(QWidget* incoming, QWidget* outgoing) {
    MotionClock& clock = MotionClock::instance();
    // The outgoing page may itself still be coming in. That run has to stop first, or it and the
    // fade would both write the page's opacity.
    clock.cancel(incomingAnimation_);
    const bool reduceMotion = KitEnvironment::of(this).reduceMotion;
    const Animation animation = Hazelmere::animation(PalvenorOnboardingMotion::pageCurve(reduceMotion));
    const double from = PalvenorOnboardingMotion::insertionOffset(direction_, reduceMotion);
    auto* area = static_cast<PageArea*>(pageArea_);

    // A page that was still coming in fades out from where it had got to.
    const double outgoingOpacity = HazelEffect::of(outgoing)->transform(HazelEffect::Channel::transition).opacity;
    clock.start(
        outgoing, animation,
        [outgoing, outgoingOpacity](double progress) {
            // A page caught at opacity 0.6 goes on from there: 0.3 at progress 0.5 and 0 at the
            // end, with no jump to full strength.
            const double shown = outgoingOpacity * std::clamp(1 - progress, 0.0, 1.0);
            HazelEffect::of(outgoing)->setTransform(HazelEffect::Channel::transition, {shown, 1, 0, {0.5, 0.5}});
        },
        [outgoing] { outgoing->deleteLater(); });

    auto step = [incoming, area, from](double progress) {
        // From an offset of 40 the page stands at 20 when progress is 0.5 and at 0 when it is 1.
        // Progress is clamped for the opacity but not here, so a curve that runs past 1 would
        // carry the page a little beyond its place.
        area->place(incoming, from * (1 - progress));
        const double shown = std::clamp(progress, 0.0, 1.0);
        HazelEffect::of(incoming)->setTransform(HazelEffect::Channel::transition, {shown, 1, 0, {0.5, 0.5}});
    };
    step(0);
    // At rest the page draws straight again, without the effect.
    incomingAnimation_ = clock.start(incoming, animation, step, [incoming] { incoming->setGraphicsEffect(nullptr); });
}

// Default picks the capsule's prominence, while primary is what the theme's styler is told;
// Continue is the default button even when it is not primary. The styler may return another
// widget: that one goes into the footer and the removal list, while the click stays connected to
// the button itself, which is returned.
QAbstractButton* PalvenorOnboardingShell::addFooterButton(const QString& title, bool primary, bool isDefault,
                                                          Action action) {
    using Prominence = HazelCapsuleButtonStyle::Prominence;
    auto* button = new HazelCapsuleButton(
        title,
        hazelCapsule(isDefault ? Prominence::primary : Prominence::secondary, HazelCapsuleButtonStyle::Size::large),
        this);
    connect(button, &QAbstractButton::clicked, this, [this, action] { perform(action); });
    QWidget* shown = KitEnvironment::of(this).onboardingTheme().styleButton(button, primary);
    if (!shown) shown = button;
    footer_->addWidget(shown, 0, Qt::AlignVCenter);
    footerItems_ << shown;
    return button;
}

void PalvenorOnboardingShell::refreshFooter() {
    // A button may be rebuilt from inside its own click, so the old ones go later.
    for (const QPointer<QWidget>& item : std::as_const(footerItems_)) {
        if (!item) continue;
        footer_->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    footerItems_.clear();
    const PalvenorOnboardingPager current = pager();
    static_cast<PageDots*>(indicator_)->setPosition(current.position());
    // Both pointers are replaced here, before the event loop deletes the old buttons. A single
    // page is first and last at once, so it has no Back and its forward button finishes.
    back_ = current.isFirst() ? nullptr : addFooterButton(QStringLiteral("Back"), false, false, Action::back);
    forward_ = current.isLast() ? addFooterButton(finishTitle_, true, true, Action::finish)
                                : addFooterButton(QStringLiteral("Continue"), continueIsPrimary_, true, Action::next);
    refreshKeys();
}

// The arrows alone are switched; the Escape and Return shortcuts stay on and decide at the press.
void PalvenorOnboardingShell::refreshKeys() {
    left_->setEnabled(isKeyEnabled(Key::leftArrow));
    right_->setEnabled(isKeyEnabled(Key::rightArrow));
}

// Events can arrive while the constructor is still running. forward_ is null until the first
// footer is built, which keeps them from a rebuild that uses members not yet set.
bool PalvenorOnboardingShell::event(QEvent* event) {
    // The footer's buttons are dressed by the theme in force, which may have been set from above.
    if (takesEnvironmentAgain(event) && forward_) refreshFooter();
    return QWidget::event(event);
}

void PalvenorOnboardingShell::paintEvent(QPaintEvent*) {
    const KitEnvironment environment = KitEnvironment::of(this);
    const auto& background = environment.onboardingTheme().background;
    QPainter(this).fillRect(
        rect(), background ? background->resolve(environment) : PalvenorThemeColor::background.resolve(environment));
}

} // namespace palvenor
