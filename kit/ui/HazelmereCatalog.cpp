/*
 * Builds one scrolling page of live samples, which section() stacks under captions, above a
 * background that the widget paints itself. The constructor calls the sample builders from top to
 * bottom, and some of them also set the members that the accessors return: panelSample sets the
 * dock, transitionSample the button and its panel. State comes back through signals: a new
 * selection goes to segment_, typed text to note_, and a click on the transition button to
 * toggleCard, which flips showsCard_ and inserts or removes the panel. The page belongs to the
 * scroll area, so the samples parented under it go when the catalog does.
 */
#include "kit/ui/HazelmereCatalog.hpp"

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelHoverAppear.hpp"
#include "kit/ui/HazelInputDock.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace palvenor {

namespace {

using Prominence = HazelCapsuleButtonStyle::Prominence;
using Size = HazelCapsuleButtonStyle::Size;

KitLabel* label(const QString& text, double size, PalvenorFontWeight weight, SystemColor color, QWidget* parent) {
    return new KitLabel(text, kitFont(size, weight), Paint::system(color), parent);
}

// The text is used twice, as the button's constructor argument and as its tooltip, so pointing at
// the icon shows it in words.
HazelIconButton* iconSample(const QString& symbol, const QString& text, QWidget* parent) {
    auto* button = new HazelIconButton(symbol, text, hazelIcon(), parent);
    button->setToolTip(text);
    return button;
}

// The layout starts without an owner, so the caller has to add it to another layout or set it on a
// widget. The explicit zero margins matter in the second case, since a widget's top-level layout
// otherwise takes its margins from the style.
QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A filled shape standing in for content: a circle, or a rounded rectangle.
class ShapeView : public QWidget {
public:
    ShapeView(Paint fill, std::optional<double> cornerRadius, QWidget* parent)
        : QWidget(parent), fill_(std::move(fill)), cornerRadius_(cornerRadius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = rect();
        // Without a corner radius, half the width is used: a view 28 wide gets a radius of 14.
        // That is a circle only if the view is square, which circle() ensures by fixing both sides
        // to the diameter.
        const double radius = cornerRadius_.value_or(shape.width() / 2);
        // The fill is resolved on each paint, not once in the constructor, so a repaint after a
        // change of environment picks up the new colour.
        painter.fillPath(roundedPath(shape, radius), fill_.resolve(KitEnvironment::of(this)));
    }

private:
    Paint fill_;
    std::optional<double> cornerRadius_;
};

ShapeView* circle(Paint fill, int diameter, QWidget* parent) {
    auto* view = new ShapeView(std::move(fill), std::nullopt, parent);
    view->setFixedSize(diameter, diameter);
    return view;
}

// A vertical line in the separator colour.
class Divider : public QWidget {
public:
    Divider(int height, QWidget* parent) : QWidget(parent) { setFixedSize(1, height); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), systemColor(SystemColor::separator, KitEnvironment::of(this).dark()));
    }
};

// The caption is created on the page itself, because the layouts made here are not yet attached to
// a widget. They join the page when the caller adds the returned layout to its column.
QLayout* section(const QString& caption, QLayout* sample, QWidget* page) {
    auto* layout = new QVBoxLayout();
    layout->setSpacing(8);
    layout->addWidget(label(caption, 11, PalvenorFontWeight::medium, SystemColor::secondaryLabel, page));
    auto* leading = row(0);
    leading->addLayout(sample);
    // The stretch takes the spare width, so the sample stays at the left at its own size instead
    // of being pulled across the page.
    leading->addStretch();
    layout->addLayout(leading);
    return layout;
}

// section() takes a layout, so a sample that is a single widget is wrapped in a row first.
QLayout* alone(QWidget* widget) {
    auto* layout = row(0);
    layout->addWidget(widget);
    return layout;
}

} // namespace

HazelmereCatalog::HazelmereCatalog(QWidget* parent) : QWidget(parent) {
    // Created without a parent, since setWidget() below hands the page over to the scroll area.
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addLayout(section(QStringLiteral(u"Panel \u00b7 hazelmerePanel(radius: 28, elevation: .floating) + "
                                             u"HazelInputDock(surface: .inset)"),
                              alone(panelSample(page)), page));
    column->addLayout(section(QStringLiteral(u"Buttons \u00b7 hazelCapsule / hazelIcon"), buttonsSample(page), page));
    segmented_ =
        new HazelSegmented(QStringList{QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")}, page);
    // Only changes arrive here. Until the first one, segment_ keeps its initial "Day", the first
    // of the options above.
    connect(segmented_, &HazelSegmented::selectionChanged, this,
            [this](const QVariant& selection) { segment_ = selection.toString(); });
    column->addLayout(section(QStringLiteral(u"Segmented \u00b7 HazelSegmented"), alone(segmented_), page));
    column->addLayout(
        section(QStringLiteral(u"Bar \u00b7 hazelmerePanel(radius: 22) in HazelmereGroup"), barSample(page), page));
    column->addLayout(section(QStringLiteral(u"Card \u00b7 hazelmereCard() + hazelHover() + hazelAppear(delay:)"),
                              cardsSample(page), page));
    column->addLayout(
        section(QStringLiteral(u"Transition \u00b7 .hazelAppear(reduceMotion:)"), transitionSample(page), page));
    // When the viewport is taller than the samples, this takes the extra height and the sections
    // keep their spacing of 24.
    column->addStretch();

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width instead of keeping a size of its own. With the
    // horizontal bar switched off, a sample wider than the viewport would be cut at the edge with
    // no bar to reach it.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(page);
    scroll_->setMinimumSize(640, 760);
    scroll_->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget(), which turns background filling on for the widget it
    // receives. If the page or the viewport filled itself, it would cover the grey drawn in
    // paintEvent().
    page->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
}

void HazelmereCatalog::paintEvent(QPaintEvent*) {
    // The grey levels are fractions of full white: 0.11 comes to about 28 of 255 in dark mode,
    // 0.965 to about 246 in light mode.
    const double level = KitEnvironment::of(this).dark() ? 0.11 : 0.965;
    QPainter(this).fillRect(rect(), QColor::fromRgbF(float(level), float(level), float(level)));
}

// Returns a widget, unlike the other builders, so the constructor passes it through alone(). On
// the way it creates dock_, which is null until this has run.
QWidget* HazelmereCatalog::panelSample(QWidget* page) {
    auto* composer = new QWidget(page);
    composer->setFixedWidth(344);
    auto* column = new QVBoxLayout(composer);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto* header = row(10);
    header->addWidget(circle(Paint::system(SystemColor::gray, 0.4), 28, composer));
    auto* identity = new QVBoxLayout();
    identity->setSpacing(0);
    identity->addWidget(label(contactName, 13, PalvenorFontWeight::semibold, SystemColor::primary, composer));
    auto* status = row(5);
    status->addWidget(
        circle(Paint([](const KitEnvironment& environment) { return Hazelmere::activeColor(environment.dark()); }), 6,
               composer));
    status->addWidget(
        label(QStringLiteral("Active now"), 11, PalvenorFontWeight::regular, SystemColor::secondaryLabel, composer));
    identity->addLayout(status);
    header->addLayout(identity);
    // Pushes the icon button that follows to the right edge of the header.
    header->addStretch();
    header->addWidget(
        iconSample(QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("Open window"), composer));
    column->addLayout(header);

    auto* today =
        label(QStringLiteral("Today 9:41"), 12, PalvenorFontWeight::medium, SystemColor::tertiaryLabel, composer);
    today->setAlignment(Qt::AlignHCenter);
    column->addWidget(today);

    auto* placeholder = new ShapeView(Paint::system(SystemColor::gray, 0.25), 20, composer);
    placeholder->setFixedHeight(120);
    // The card gets the same radius of 20 as the placeholder's fill, so the two outlines have
    // matching corners.
    hazelmereCard(placeholder, HazelCardModifier(20, std::nullopt));
    column->addWidget(placeholder);

    // The dock takes its leading controls as one widget, so the four icon buttons share a
    // container with a row of its own.
    auto* leading = new QWidget(composer);
    auto* leadingRow = row(4);
    leading->setLayout(leadingRow);
    leadingRow->addWidget(iconSample(QStringLiteral("waveform"), QStringLiteral("Voice note"), leading));
    leadingRow->addWidget(iconSample(QStringLiteral("record.circle"), QStringLiteral("Record"), leading));
    leadingRow->addWidget(iconSample(QStringLiteral("plus"), QStringLiteral("Attach"), leading));
    leadingRow->addWidget(iconSample(QStringLiteral("video"), QStringLiteral("Video"), leading));
    auto* drop = new HazelCapsuleButton(QStringLiteral("Drop"),
                                        hazelCapsule(Prominence::secondary, Size::regular, QStringLiteral(u"\u21a9")));
    dock_ = new HazelInputDock(
        HazelInputDock::Surface::inset, 18, QStringLiteral(u"Note to %1\u2026").arg(contactName), [] {}, leading, drop,
        composer);
    // textChanged also fires when code sets the text, not only on typing, so note_ matches the
    // field after either.
    connect(dock_->textField(), &QLineEdit::textChanged, this, [this](const QString& text) { note_ = text; });
    column->addWidget(dock_);

    hazelmerePanel(composer, HazelmerePanelModifier(28, HazelElevation::floating));
    return composer;
}

QLayout* HazelmereCatalog::buttonsSample(QWidget* page) {
    auto* layout = row(8);
    layout->addWidget(new HazelCapsuleButton(QStringLiteral("Primary"), hazelCapsule(Prominence::primary), page));
    layout->addWidget(new HazelCapsuleButton(QStringLiteral("Accent"), hazelCapsule(Prominence::accent), page));
    layout->addWidget(new HazelCapsuleButton(
        QStringLiteral("Drop"), hazelCapsule(Prominence::secondary, Size::regular, QStringLiteral(u"\u21a9")), page));
    layout->addWidget(
        new HazelCapsuleButton(QStringLiteral("Large"), hazelCapsule(Prominence::primary, Size::large), page));
    auto* disabled = new HazelCapsuleButton(QStringLiteral("Disabled"), hazelCapsule(Prominence::secondary), page);
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    layout->addWidget(iconSample(QStringLiteral("gearshape"), QStringLiteral("Settings"), page));
    // Built directly because iconSample() always uses the default hazelIcon() style, while this
    // one passes its own arguments. It therefore also goes without the tooltip that iconSample()
    // sets.
    layout->addWidget(new HazelIconButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Share"),
                                          hazelIcon(28, 8, true), page));
    return layout;
}

QLayout* HazelmereCatalog::barSample(QWidget* page) {
    auto* bar = new QWidget(page);
    auto* layout = row(4);
    // Replaces the zero margins from row(), so the controls keep a distance from the panel's edge.
    layout->setContentsMargins(8, 6, 8, 6);
    bar->setLayout(layout);
    layout->addWidget(iconSample(QStringLiteral("rectangle.dashed"), QStringLiteral("Area"), bar));
    layout->addWidget(iconSample(QStringLiteral("macwindow"), QStringLiteral("Window"), bar));
    layout->addWidget(iconSample(QStringLiteral("display"), QStringLiteral("Screen"), bar));
    layout->addWidget(new Divider(16, bar));
    layout->addWidget(
        new HazelCapsuleButton(QStringLiteral("Capture"), hazelCapsule(Prominence::accent, Size::small), bar));
    hazelmerePanel(bar, HazelmerePanelModifier(22));
    // The group is itself a layout that is given the bar, so it goes to section() directly,
    // without alone().
    return new HazelmereGroup(std::nullopt, bar);
}

QLayout* HazelmereCatalog::cardsSample(QWidget* page) {
    auto* layout = row(12);
    for (int index = 0; index < 3; ++index) {
        auto* card = new QWidget(page);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(
            label(QStringLiteral("Card %1").arg(index), 13, PalvenorFontWeight::semibold, SystemColor::primary, card));
        column->addWidget(label(QStringLiteral("Hairline, tight shadow"), 11, PalvenorFontWeight::regular,
                                SystemColor::secondaryLabel, card));
        hazelmereCard(card);
        // Must follow hazelmereCard(), because the sum reads the margins the card has by then. The
        // 150 is the width left for content: margins of 10 on each side, for example, would give a
        // fixed width of 170.
        card->setFixedWidth(150 + card->contentsMargins().left() + card->contentsMargins().right());
        hazelHover(card);
        // The delay grows with the index, so the cards get 0, 1 and 2 times the stagger and appear
        // one after another from the left.
        hazelAppear(card, index * Hazelmere::Motion::stagger);
        layout->addWidget(card);
    }
    return layout;
}

QLayout* HazelmereCatalog::transitionSample(QWidget* page) {
    auto* column = new QVBoxLayout();
    column->setSpacing(8);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The caption "Hide", the panel being in place from the start and showsCard_ starting as true
    // describe the same state. Change one and the others have to follow, or the first click does
    // the opposite of what the button says.
    toggle_ = new HazelCapsuleButton(QStringLiteral("Hide"), hazelCapsule(Prominence::secondary, Size::small), page);
    connect(toggle_, &QAbstractButton::clicked, this, &HazelmereCatalog::toggleCard);
    column->addWidget(toggle_);

    popover_ = new QWidget(page);
    auto* padded = new QVBoxLayout(popover_);
    padded->setContentsMargins(16, 16, 16, 16);
    padded->addWidget(
        label(QStringLiteral("Popover-like panel"), 13, PalvenorFontWeight::regular, SystemColor::primary, popover_));
    hazelmerePanel(popover_, HazelmerePanelModifier(22, HazelElevation::floating));
    column->addWidget(popover_);
    column->addStretch();

    // The sample keeps 110 points whether or not the panel shows, so the page never moves.
    auto* fixedHeight = row(0);
    fixedHeight->addLayout(column);
    // A horizontal row is as tall as its tallest item, so this spacer of no width sets a floor of
    // 110 beside the column. It is no ceiling: a column needing more than 110 would still make the
    // row grow.
    fixedHeight->addSpacerItem(new QSpacerItem(0, 110, QSizePolicy::Fixed, QSizePolicy::Fixed));
    return fixedHeight;
}

void HazelmereCatalog::toggleCard() {
    // Flipped first, so everything below works with the new state. From the initial state, the
    // flag becomes false, the caption becomes "Show" and the panel is removed.
    showsCard_ = !showsCard_;
    toggle_->setText(showsCard_ ? QStringLiteral("Hide") : QStringLiteral("Show"));
    const HazelTransition transition = HazelTransition::hazelAppear(false);
    if (showsCard_) {
        // The same popover_ is inserted and removed on every round, so the widget must stay alive
        // while it is out of sight.
        insertWithTransition(popover_, transition, Animation::spring(Hazelmere::Motion::appear));
    } else {
        removeWithTransition(popover_, transition, Animation::easeOut(Hazelmere::Motion::dismissDuration));
    }
}

} // namespace palvenor
