/*
 * Shows the design components together on one page of fixed sample data and registers that page
 * for snapshots. The constructor builds it from top to bottom, mostly as rows under small
 * captions, with samples that include edge cases such as an empty bar, a missing rank and a trend
 * of a single day. The icon views get no source, so they stay placeholders and load nothing. The
 * trend dates derive from one constant, so they don't move with the day of the rendering.
 */
#include "app/design/DesignKitGallery.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "app/design/AppIconStrip.hpp"
#include "app/design/AppIconView.hpp"
#include "app/design/Card.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/FieldBed.hpp"
#include "app/design/InlineBanner.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/RankBadge.hpp"
#include "app/design/StatTile.hpp"
#include "app/design/TrendCell.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"
#include "models/DayKey.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

QLabel* caption(const QString& text, QWidget* parent) {
    return new KitLabel(text, rampFont(PalvenorType::Style::caption), Paint::system(SystemColor::tertiaryLabel),
                        parent);
}

// The layout has no parent yet. It gets an owner when the caller adds it to the page, so a row
// made here has to reach an addLayout call.
QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout();
    layout->setSpacing(spacing);
    return layout;
}

// Gives one point per position, oldest first, ending the day before `now`.
std::vector<TrendPoint> trend(const Date& now, std::initializer_list<std::int64_t> positions) {
    std::vector<TrendPoint> points;
    std::int64_t daysAgo = std::int64_t(positions.size());
    for (const auto position : positions) {
        // The countdown happens after the value is used: three positions get the offsets -3, -2
        // and -1, and the day of `now` itself gets no point.
        points.push_back({*DayKey::adding(-daysAgo--, DayKey::from(now)), position});
    }
    return points;
}

// Sets only the id and the name. The ids start at 1, so the id 2 highlighted in the strip below is
// the second app.
std::vector<Competitor> apps(int count) {
    std::vector<Competitor> result;
    for (int i = 1; i <= count; ++i) {
        Competitor app;
        app.id = AppID{i};
        app.name = "App " + std::to_string(i);
        result.push_back(app);
    }
    return result;
}

}

// What is made here ends up owned by the gallery through Qt's parents. The metrics widget and the
// chip start as its children and pass to the card when the card adds them to its layouts.
DesignKitGallery::DesignKitGallery(QWidget* parent) : QWidget(parent) {
    // Fixed so that every rendering shows the same trend.
    const Date now(std::chrono::seconds(1'735'689'600));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(10);

    auto* banner = new InlineBanner(QStringLiteral(u"2 keywords failed to update \u2014 rankings may be stale."), this);
    // The page's own margins already surround the banner, so it adds none and lines up with the
    // rows below.
    banner->setContentsMargins(0, 0, 0, 0);
    page->addWidget(banner);

    page->addWidget(caption(QStringLiteral("Card, stat tiles"), this));
    auto* cards = row(12);
    auto* metrics = new QWidget(this);
    auto* metricRows = new QGridLayout(metrics);
    metricRows->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, double> bars[] = {
        {"Popularity", 72}, {"Difficulty", 35}, {"Nothing", 0}, {"Over", 150}};
    int line = 0;
    for (const auto& [name, value] : bars) {
        metricRows->addWidget(new KitLabel(QString::fromLatin1(name), rampFont(PalvenorType::Style::callout),
                                           Paint::system(SystemColor::label), metrics),
                              line, 0);
        // The row number moves on only here, after the name has gone into column 0. The two calls
        // have to keep this order for a name and its bar to share a row.
        metricRows->addWidget(new MetricBar(value, appAccentColor(), 120, metrics), line++, 1);
    }
    // Uses all the optional parts of a card at once: a symbol, a chip as the accessory, and the
    // grid of bars as content.
    cards->addWidget(new Card(QStringLiteral("Keyword"), QStringLiteral("magnifyingglass"),
                              new Chip(QStringLiteral("Tracked"), appAccentColor(), this), metrics, this));
    auto* tiles = new QVBoxLayout();
    tiles->setSpacing(12);
    tiles->addWidget(new StatTile(QStringLiteral("Ranked"), QStringLiteral("128"), QStringLiteral("of 240 keywords"),
                                  appAccentColor(), this));
    tiles->addWidget(new StatTile(QStringLiteral("Average rank"), QStringLiteral("#14.6"), std::nullopt,
                                  Paint::system(SystemColor::green), this));
    cards->addLayout(tiles);
    page->addLayout(cards);

    page->addWidget(caption(QStringLiteral("Rank badges: 1, 2, 3, 10, 11, not ranked"), this));
    auto* badges = row(18);
    // Spelled out as optionals so that the list has a single element type; the empty one at the
    // end is the app without a rank.
    for (const auto position :
         {std::optional<std::int64_t>(1), std::optional<std::int64_t>(2), std::optional<std::int64_t>(3),
          std::optional<std::int64_t>(10), std::optional<std::int64_t>(11), std::optional<std::int64_t>()}) {
        badges->addWidget(new RankBadge(position, this));
    }
    badges->addStretch();
    page->addLayout(badges);

    page->addWidget(caption(QStringLiteral("Chips"), this));
    auto* chips = row(6);
    // This tint is the one chipBackground compares with, so the chip shows the neutral fill, while
    // the green and red ones show their own tint, faint.
    chips->addWidget(new Chip(QStringLiteral("Secondary"), Paint::system(SystemColor::secondary), this));
    chips->addWidget(new Chip(QStringLiteral("Accent"), appAccentColor(), this));
    chips->addWidget(new Chip(QStringLiteral("Rising"), Paint::system(SystemColor::green), this));
    chips->addWidget(new Chip(QStringLiteral("Falling"), Paint::system(SystemColor::red), this));
    chips->addStretch();
    page->addLayout(chips);

    page->addWidget(caption(QStringLiteral("Trend cells: better, worse, too few days"), this));
    auto* trends = row(16);
    // The three cells follow the caption's order. A smaller position is the better one: 40 down to
    // 12 improves, 3 up to 9 gets worse, and the lone 7 has no second day to compare with.
    trends->addWidget(new TrendCell(trend(now, {40, 31, 35, 22, 18, 12}), 30, now, this));
    trends->addWidget(new TrendCell(trend(now, {3, 3, 5, 4, 9}), 30, now, this));
    trends->addWidget(new TrendCell(trend(now, {7}), 30, now, this));
    trends->addStretch();
    page->addLayout(trends);

    page->addWidget(caption(QStringLiteral("Field bed, app icons and an icon strip"), this));
    auto* fields = row(16);
    auto* search = new QLineEdit(this);
    search->setFrame(false);
    search->setPlaceholderText(QStringLiteral("Search stores"));
    // Set besides the placeholder because the field has no label of its own to be announced by.
    search->setAccessibleName(QStringLiteral("Search stores"));
    auto* bed = new FieldBed(search, 10, 6, this);
    bed->setFixedWidth(220);
    fields->addWidget(bed);
    // The same placeholder is shown twice, plain and then highlighted, so the ring can be compared
    // with the bare border.
    fields->addWidget(new AppIconView(std::nullopt, 40, nullptr, this));
    auto* highlighted = new AppIconView(std::nullopt, 40, nullptr, this);
    highlighted->setHighlighted(true);
    fields->addWidget(highlighted);
    // Seven apps against a total of 12 show five icons and then +7, as the two apps that don't fit
    // count among those left over.
    fields->addWidget(new AppIconStrip(apps(7), 12, AppID{2}, 24, nullptr, this));
    fields->addStretch();
    page->addLayout(fields);
    page->addStretch();
}

void DesignKitGallery::paintEvent(QPaintEvent*) {
    // The scheme is read at each paint. The painter is a temporary that ends with the statement,
    // so it is gone before the child widgets paint themselves.
    QPainter(this).fillRect(rect(), systemColor(SystemColor::windowBackground, KitEnvironment::of(this).dark()));
}

void registerDesignSnapshots(PalvenorSnapshotRegistry& registry) {
    // The registry gets a function, not a widget, so registering builds no gallery. Each call
    // makes a new one without a parent, which the caller then has to own.
    registry.add({QStringLiteral("DesignKit"), [] { return new DesignKitGallery(); }, 720, 720});
}

}
