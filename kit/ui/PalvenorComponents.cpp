/*
 * Draws a card, a capsule label, a section header and an empty state, with colours taken from the
 * kit environment of the widget. In the card, a pointer event sets the hover flag, which sends an
 * animated highlight towards 1 or 0. Each step of that highlight calls apply(), which passes on
 * the new offset and asks for a repaint, and the border colour is mixed from the same highlight.
 * The pill measures and paints itself, so its size hint and its painting must use the same insets.
 */
#include "kit/ui/PalvenorComponents.hpp"

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorAccent.hpp"
#include "kit/ui/PalvenorSymbols.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace palvenor {

namespace {

constexpr double kCardRadius = 18;
constexpr double kLift = 2;

HazelHairline innerStroke(const QColor& color, double width) {
    return {width, HazelRGBA{color.redF(), color.greenF(), color.blueF(), color.alphaF()}, std::nullopt};
}

QFont pillFont() { return kitFont(11, PalvenorFontWeight::semibold); }

} // namespace

WrappedMessage::WrappedMessage(const QString& text, const QFont& font, Paint color, QWidget* parent)
    : KitLabel(text, font, std::move(color), parent) {
    setWordWrap(true);
}

// The natural width is the unwrapped text rounded up, plus one pixel so that rounding cannot force
// a wrap: an advance of 151.2 gives 153. The maximum width is read on each call, so it may be set
// after construction; with a maximum of 320, a 500-pixel text reports 320 and the height of its
// wrapped lines.
QSize WrappedMessage::sizeHint() const {
    const int natural = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    const int width = std::min(natural, maximumWidth());
    return {width, heightForWidth(width)};
}

PalvenorCard::PalvenorCard(bool lifts, double padding, QWidget* content, QWidget* parent)
    : QWidget(parent), lifts_(lifts), highlight_(this, 0, [this] { apply(); }) {
    auto* layout = new QVBoxLayout(this);
    // Layout margins are whole pixels, so a padding of 12.5 becomes 13 on each side.
    const int inset = int(std::lround(padding));
    layout->setContentsMargins(inset, inset, inset, inset);
    if (content) layout->addWidget(content);
    // The look is worked out inside the callback instead of being stored, so each call picks up
    // the current highlight, appearance and contrast setting.
    HazelEffect::of(this)->setDecoration(HazelEffect::Layer::surface, [this](const KitEnvironment& environment) {
        SurfaceLook look;
        look.radius = kCardRadius;
        look.fill = PalvenorFlat::card(environment.dark());
        look.shadow = palvenorShadow(environment.dark(), true);
        look.hairline = innerStroke(borderColor(), environment.increasedContrast ? 1.0 : PalvenorFlat::hairlineWidth);
        return std::optional<SurfaceLook>(look);
    });
}

// A highlight of 0 gives the resting hairline and 1 the hover one. mix() holds the fraction to
// that range, so a spring that overshoots cannot push the colour past either end.
QColor PalvenorCard::borderColor() const {
    const KitEnvironment environment = KitEnvironment::of(this);
    return mix(PalvenorFlat::hairline(environment.dark(), environment.increasedContrast),
               PalvenorFlat::hairlineHover(environment.dark(), environment.increasedContrast), highlight_.value());
}

// Negative is upwards. The highlight is not clamped here, so a value of 1.1 gives -2.2 points.
// Under reduce motion the card stays in place and only its border shows the hover.
double PalvenorCard::offset() const {
    return KitEnvironment::of(this).reduceMotion ? 0.0 : -kLift * highlight_.value();
}

void PalvenorCard::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QWidget::enterEvent(event);
}

void PalvenorCard::leaveEvent(QEvent* event) {
    setHovering(false);
    QWidget::leaveEvent(event);
}

bool PalvenorCard::event(QEvent* event) {
    // The offset depends on the reduce motion setting, so it must be set again when the
    // environment changes, even if the pointer has not moved.
    if (event->type() == environmentChangeEvent()) apply();
    return QWidget::event(event);
}

void PalvenorCard::setHovering(bool hovering) {
    // A card that does not lift never records the pointer, so isHovering() stays false for it. A
    // repeated state returns early and does not restart the animation.
    if (!lifts_ || hovering == hovering_) return;
    hovering_ = hovering;
    const bool reduceMotion = KitEnvironment::of(this).reduceMotion;
    highlight_.animateTo(isHighlighted() ? 1 : 0,
                         reduceMotion ? std::nullopt : std::optional<Animation>(PalvenorMotion::snappy));
}

void PalvenorCard::apply() {
    // The lift has a channel of its own. The transform moves the card but does not recolour its
    // border, hence the update() that follows.
    HazelEffect::of(this)->setTransform(HazelEffect::Channel::lift, {1, 1, offset(), {0.5, 0.5}});
    update();
}

PalvenorPill::PalvenorPill(const QString& text, std::optional<QString> systemImage, bool tinted, QWidget* parent)
    : QWidget(parent), text_(text), systemImage_(std::move(systemImage)), tinted_(tinted) {
    // The text is painted by hand rather than held in a label, so assistive technology needs it as
    // the accessible name.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor PalvenorPill::foreground() const {
    const KitEnvironment environment = KitEnvironment::of(this);
    return tinted_ ? environment.accent.dark : systemColor(SystemColor::secondary, environment.dark());
}

QColor PalvenorPill::background() const {
    const KitEnvironment environment = KitEnvironment::of(this);
    // A neutral pill takes its background from the primary colour but its text from the secondary
    // one; a tinted pill uses one accent colour for both.
    return withOpacity(tinted_ ? environment.accent.dark : systemColor(SystemColor::primary, environment.dark()), 0.12);
}

QSize PalvenorPill::sizeHint() const {
    const QFontMetricsF metrics(pillFont());
    // The 16 is 8 points at each end, and a symbol adds its 10-point box and a 4-point gap. A text
    // 40 wide gives 56, or 70 with a symbol.
    double width = metrics.horizontalAdvance(text_) + 16;
    if (systemImage_) width += 10 + 4;
    return {int(std::ceil(width)), int(std::ceil(metrics.height() + 6))};
}

void PalvenorPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    // A radius of half the height makes the ends full semicircles at any font size.
    painter.fillPath(roundedPath(shape, shape.height() / 2), background());
    // These steps mirror sizeHint(): in a pill 70 wide with a symbol, the text starts at 22 and
    // has 70 - 22 - 8 = 40 left. Changing an inset in one place only would clip the text or leave
    // it off balance.
    double left = 8;
    if (systemImage_) {
        PalvenorSymbols::paint(painter, *systemImage_, QRectF(left, (shape.height() - 10) / 2, 10, 10), foreground());
        left += 10 + 4;
    }
    painter.setFont(pillFont());
    painter.setPen(foreground());
    painter.drawText(QRectF(left, 0, shape.width() - left - 8, shape.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

PalvenorSectionHeader::PalvenorSectionHeader(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    QFont font = kitFont(11, PalvenorFontWeight::bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    // The string itself is put in upper case, so titleLabel() returns the changed text, and a text
    // set on the label later is not converted.
    title_ = new KitLabel(title.toUpper(), font, Paint::system(SystemColor::secondary), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    // The stretch takes the spare width, which keeps the title at the leading edge and the
    // trailing widget at the other.
    layout->addStretch();
    if (trailing) layout->addWidget(trailing);
}

namespace {

// The empty state's 64-point tile: the symbol in the accent on the accent's tint.
class EmptyStateTile : public QWidget {
public:
    EmptyStateTile(const QString& symbol, QWidget* parent) : QWidget(parent), symbol_(symbol) { setFixedSize(64, 64); }

protected:
    void paintEvent(QPaintEvent*) override {
        const KitEnvironment environment = KitEnvironment::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedPath(QRectF(rect()), 16),
                         environment.accent.tint(environment.dark(), environment.increasedContrast));
        const QRectF glyph(rect().center().x() - 14 + 0.5, rect().center().y() - 14 + 0.5, 28, 28);
        PalvenorSymbols::paint(painter, symbol_, glyph, environment.accent.dark);
    }

private:
    QString symbol_;
};

} // namespace

PalvenorEmptyState::PalvenorEmptyState(const QString& systemImage, const QString& title, const QString& message,
                                       QWidget* actions, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(14);
    // This stretch and the one after the last item share the spare height equally, which centres
    // the group vertically.
    layout->addStretch();
    layout->addWidget(new EmptyStateTile(systemImage, this), 0, Qt::AlignHCenter);
    title_ = new KitLabel(title, kitFont(17, PalvenorFontWeight::semibold), Paint::system(SystemColor::primary), this);
    title_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_, 0, Qt::AlignHCenter);
    message_ = new WrappedMessage(message, kitFont(13, PalvenorFontWeight::regular),
                                  Paint::system(SystemColor::secondary), this);
    message_->setAlignment(Qt::AlignHCenter);
    // Longer messages wrap at 320, while a shorter one keeps its natural width. The centred layout
    // item below takes its width from the size hint, so the cap has to be known to the label
    // itself.
    message_->setMaximumWidth(320);
    layout->addWidget(message_, 0, Qt::AlignHCenter);
    if (actions) layout->addWidget(actions, 0, Qt::AlignHCenter);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

} // namespace palvenor
