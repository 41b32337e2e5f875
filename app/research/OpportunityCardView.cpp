/*
 * Lays out a card of three rows and a caption from one insight. The constructor does all the work:
 * labelledRow() makes a row with its title on the left, the constructor adds the figure on the
 * right, and the rows stack in one column. Nothing of the insight is kept, so changed numbers need
 * a new card.
 */
#include "app/research/OpportunityCardView.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/TonePaint.hpp"
#include "app/format/InspectorText.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Ends the row with a stretch, so what the caller adds next is pushed to the right edge. The row
// has no parent until the caller puts it in a column.
QHBoxLayout* labelledRow(const QString& label, QWidget* parent) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(new KitLabel(label, rampFont(PalvenorType::Style::callout),
                                Paint::system(SystemColor::secondaryLabel), parent));
    row->addStretch();
    return row;
}

KitLabel* value(const std::string& text, QWidget* parent) {
    auto* label = new KitLabel(QString::fromStdString(text), rampFont(PalvenorType::Style::callout, true),
                               Paint::system(SystemColor::label), parent);
    label->setObjectName(QStringLiteral("opportunityValue"));
    return label;
}

}

OpportunityCardView::OpportunityCardView(const AppKeywordInsight& insight, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("opportunityCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QHBoxLayout* rank = labelledRow(QStringLiteral("Expected rank"), this);
    rank->addWidget(value(expectedRankText(insight), this));
    column->addLayout(rank);
    QHBoxLayout* downloads = labelledRow(QStringLiteral("Downloads per day"), this);
    downloads->addWidget(value(downloadsText(insight.downloadsLow, insight.downloadsHigh), this));
    column->addLayout(downloads);

    QHBoxLayout* score = labelledRow(QStringLiteral("Opportunity score"), this);
    score->addWidget(
        new MetricBar(double(insight.opportunity), tonePaint(classificationTone(insight.classification)), 70, this));
    QFont semibold = rampFont(PalvenorType::Style::callout, true);
    semibold.setWeight(QFont::DemiBold);
    auto* number =
        new KitLabel(QString::number(insight.opportunity), semibold, Paint::system(SystemColor::label), this);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With a fixed width here, the bar ends at the same place whether the score has one digit or
    // three.
    number->setFixedWidth(26);
    score->addWidget(number);
    column->addLayout(score);

    // fromUtf8() gets only a pointer here and reads to the terminating null, so the caption text
    // must have one.
    auto* caption =
        new KitLabel(QString::fromUtf8(opportunityCaption(insight.rankSource).data()),
                     rampFont(PalvenorType::Style::footnote), Paint::system(SystemColor::tertiaryLabel), this);
    caption->setObjectName(QStringLiteral("opportunityCaption"));
    caption->setWordWrap(true);
    column->addWidget(caption);
}

}
