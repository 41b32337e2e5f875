/*
 * Builds the whole list once, in the constructor: one row widget per competitor with a hairline
 * between neighbours, or a single placeholder line when there are none. The rank shown is the
 * position in the vector, so the caller passes the competitors already in rank order. Rows copy
 * what they need into their labels and keep just the highlight flag, which decides whether a row
 * paints a tint behind its children. There is no update method, so other competitors need a new
 * view.
 */
#include "app/research/CompetitorListView.hpp"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "app/design/AppIconView.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "app/format/DisplayFormat.hpp"
#include "app/format/InspectorText.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Equals the row's left margin 4, the rank width 22, the spacing 10 and the icon size 30, added
// up. Change it together with those figures in the row, or the hairline no longer lines up with
// the columns.
constexpr int kDividerIndent = 66;

// One app of the list, tinted with the accent when it is the inspected app.
class CompetitorRow : public QWidget {
public:
    CompetitorRow(const Competitor& app, std::size_t rank, bool matchesTitle, bool highlighted, AppIconSource* icons,
                  QWidget* parent)
        : QWidget(parent), highlighted_(highlighted) {
        setObjectName(QStringLiteral("competitorRow"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 6, 4, 6);
        row->setSpacing(10);

        // The first three ranks get the primary label colour and the rest the secondary one: rank
        // 3 is strong, rank 4 is muted.
        auto* number = new KitLabel(QString::number(rank), rampFont(PalvenorType::Style::callout, true),
                                    Paint::system(rank <= 3 ? SystemColor::label : SystemColor::secondaryLabel), this);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Rows are separate widgets with separate layouts, so a fixed width is what lines the
        // ranks and icons up from row to row.
        number->setFixedWidth(22);
        row->addWidget(number);
        // An app without an icon URL is passed on as nullopt, not as an empty string, so the icon
        // view can tell the two apart.
        row->addWidget(new AppIconView(app.iconURL ? std::optional(QString::fromStdString(*app.iconURL)) : std::nullopt,
                                       30, icons, this));

        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* first = new QHBoxLayout();
        first->setSpacing(6);
        QFont nameFont = rampFont(PalvenorType::Style::body);
        if (highlighted) nameFont.setWeight(QFont::DemiBold);
        auto* name = new KitLabel(QString::fromStdString(app.name), nameFont, Paint::system(SystemColor::label), this);
        name->setObjectName(QStringLiteral("competitorName"));
        name->setElideMode(Qt::ElideRight);
        // An explicit minimum replaces the label's own size hint, so a long name can shrink to 40
        // pixels and be elided instead of forcing the whole list wider.
        name->setMinimumWidth(40);
        // The stretch gives the name the spare width, which puts the "You" chip at the right end
        // of the name line and not directly behind a short name.
        first->addWidget(name, 1);
        if (highlighted) {
            auto* you = new Chip(QStringLiteral("You"), appAccentColor(), this);
            you->setObjectName(QStringLiteral("competitorYou"));
            first->addWidget(you);
        }
        texts->addLayout(first);
        auto* second = new QHBoxLayout();
        second->setSpacing(6);
        auto* developer =
            new KitLabel(QString::fromStdString(app.developerName), rampFont(PalvenorType::Style::footnote),
                         Paint::system(SystemColor::secondaryLabel), this);
        developer->setElideMode(Qt::ElideRight);
        // As with the name, a small minimum lets a long developer name give way, here to the title
        // sign and the ratings column.
        developer->setMinimumWidth(20);
        second->addWidget(developer, 1);
        if (matchesTitle) {
            auto* sign =
                new SymbolView(QStringLiteral("textformat"), 12, Paint::system(SystemColor::secondaryLabel), this);
            sign->setObjectName(QStringLiteral("competitorTitleMatch"));
            setHelp(sign, QStringLiteral("Keyword appears in the title"));
            second->addWidget(sign);
        }
        texts->addLayout(second);
        row->addLayout(texts, 1);
        row->addSpacing(6);

        auto* ratings = new QVBoxLayout();
        ratings->setSpacing(2);
        auto* stars = new QHBoxLayout();
        stars->setSpacing(2);
        // The leading stretch pushes the star and the figure to the right edge, above the
        // right-aligned count.
        stars->addStretch();
        stars->addWidget(new SymbolView(QStringLiteral("star.fill"), 10, Paint::system(SystemColor::yellow), this));
        // One decimal with the separator of the default locale: 4.56 reads 4.6 in US English and
        // 4,6 in German.
        stars->addWidget(new KitLabel(QLocale().toString(app.averageRating, 'f', 1),
                                      rampFont(PalvenorType::Style::footnote, true), Paint::system(SystemColor::label),
                                      this));
        ratings->addLayout(stars);
        auto* count = new KitLabel(QString::fromStdString(compactCount(app.ratingCount) + " ratings"),
                                   rampFont(PalvenorType::Style::footnote, true),
                                   Paint::system(SystemColor::secondaryLabel), this);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ratings->addWidget(count);
        row->addLayout(ratings);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Plain rows paint nothing and let the parent show through. A highlighted row paints
        // before its children, so the tint lies under the texts.
        if (!highlighted_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The accent is resolved during painting, so a repaint after an appearance change picks up
        // the new colour without any stored state.
        painter.fillPath(roundedPath(QRectF(rect()), 6),
                         withOpacity(appAccentColor().resolve(KitEnvironment::of(this)), 0.10));
    }

private:
    bool highlighted_;
};

// A hairline that starts under the name column.
class RowDivider : public QWidget {
public:
    explicit RowDivider(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("competitorDivider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Moves just the left edge: a divider 400 pixels wide draws a line from 66 to 400, 334
        // pixels long.
        QPainter(this).fillRect(rect().adjusted(kDividerIndent, 0, 0, 0),
                                systemColor(SystemColor::separator, KitEnvironment::of(this).dark()));
    }
};

}

CompetitorListView::CompetitorListView(const std::vector<Competitor>& competitors, const std::string& keyword,
                                       std::optional<AppID> highlight, AppIconSource* icons, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("competitorList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (competitors.empty()) {
        column->addWidget(new KitLabel(QStringLiteral("Appears after the next refresh."),
                                       rampFont(PalvenorType::Style::callout),
                                       Paint::system(SystemColor::secondaryLabel), this));
        // Leaves the placeholder as the column's single item; the loop below can rely on a
        // non-empty list.
        return;
    }
    for (std::size_t index = 0; index < competitors.size(); ++index) {
        // Dividers go before rows other than the first, so three competitors get two of them and
        // none touches the top or bottom edge.
        if (index > 0) column->addWidget(new RowDivider(this));
        const Competitor& app = competitors[index];
        // The index starts at 0 and the rank at 1. Without a highlight the comparison is skipped
        // and no row is tinted; an id that is not in the list has the same effect.
        column->addWidget(new CompetitorRow(app, index + 1, titleMatchesKeyword(keyword, app.name),
                                            highlight && *highlight == app.id, icons, this));
    }
}

}
