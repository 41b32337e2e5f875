/*
 * Lays out the difficulty breakdown once, in the constructor, and keeps none of its input.
 * difficultyFactorRows turns the raw sub-scores into ready rows, so which factors appear, in what
 * order and with which texts is decided there. The code here gives them columns and adds a line of
 * chips when there are flags.
 */
#include "app/research/DifficultyBreakdownView.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/TonePaint.hpp"
#include "app/format/InspectorText.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// A right-aligned figure in a frame of fixed width.
KitLabel* figure(const QString& text, PalvenorType::Style style, Paint color, int width, QWidget* parent) {
    auto* label = new KitLabel(text, rampFont(style, true), std::move(color), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Factor rows have separate layouts, so fixed widths are what make the figures form straight
    // columns beneath each other.
    label->setFixedWidth(width);
    return label;
}

}

DifficultyBreakdownView::DifficultyBreakdownView(const std::map<std::string, double>& subScores,
                                                 const std::vector<std::string>& flags, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("difficultyBreakdown"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    for (const DifficultyFactorRow& factor : difficultyFactorRows(subScores)) {
        // A widget per factor, rather than a bare layout, gives the tooltip below an owner that
        // also covers the gaps between the label, bar and figures.
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* label = new KitLabel(QString::fromStdString(factor.label), rampFont(PalvenorType::Style::callout),
                                   Paint::system(SystemColor::label), row);
        // A narrow column wraps the factor's name rather than its figures.
        label->setWordWrap(true);
        line->addWidget(label, 1);
        // The bar takes the unrounded sub-score while the figure beside it shows the rounded one.
        line->addWidget(new MetricBar(factor.subScore, tonePaint(factor.tone), 56, row));
        line->addWidget(figure(QString::number(factor.rounded), PalvenorType::Style::callout,
                               tonePaint(TextTone::primary), 26, row));
        line->addWidget(figure(QString::fromStdString(factor.weight), PalvenorType::Style::footnote,
                               Paint::system(SystemColor::tertiaryLabel), 30, row));
        row->setToolTip(plainToolTip(QString::fromStdString(factor.help)));
        column->addWidget(row);
    }
    // Stopping here also avoids an empty chip line, whose top margin of 4 and column spacing of 7
    // would leave a gap.
    if (flags.empty()) return;
    auto* chips = new QHBoxLayout();
    chips->setContentsMargins(0, 4, 0, 0);
    chips->setSpacing(6);
    for (const auto& flag : flags) {
        chips->addWidget(
            new Chip(QString::fromStdString(difficultyFlagText(flag)), Paint::system(SystemColor::orange), this));
    }
    // Takes up the spare width so that the chips gather at the left.
    chips->addStretch();
    column->addLayout(chips);
}

}
