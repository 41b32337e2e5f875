/*
 * Builds the coverage card and the suggestions card once, then refreshes them in place from the
 * view model's analysis. Each analysisChanged runs showAnalysis, which sets the share, the bar and
 * the list's height and ends by calling showWarnings for the second card. The rows are not filled
 * here: the list's own model listens to the same signal and resets itself when the entries differ.
 */
#include "app/optimizer/OptimizerCoverageView.hpp"

#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>

#include "app/design/Card.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/SymbolView.hpp"
#include "app/optimizer/OptimizerCoverageDelegate.hpp"
#include "app/optimizer/OptimizerCoverageListModel.hpp"
#include "app/optimizer/OptimizerText.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kBarWidth = 300;
// The rows the card shows before its list scrolls: a card is drawn (shadow and all) at its whole
// size on every keystroke, so it must not grow with thousands of keywords.
constexpr int kVisibleRows = 12;

// Red is the default branch, so it takes shares below the orange threshold and would also take a
// tone that shareTone does not return today.
Paint sharePaint(double share) {
    switch (OptimizerText::shareTone(share)) {
        case OptimizerText::Tone::green: return Paint::system(SystemColor::green);
        case OptimizerText::Tone::orange: return Paint::system(SystemColor::orange);
        default: return Paint::system(SystemColor::red);
    }
}

QFont shareFont() {
    QFont font = rampFont(PalvenorType::Style::callout, true);
    font.setWeight(QFont::DemiBold);
    return font;
}

}

OptimizerCoverageView::OptimizerCoverageView(OptimizerViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The empty text and the red are placeholders: showAnalysis sets both before the constructor
    // returns.
    share_ = new KitLabel(QString(), shareFont(), Paint::system(SystemColor::red).asText(), this);
    share_->setObjectName(QStringLiteral("optimizerCoverageShare"));
    auto* content = new QWidget(this);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    bar_ = new MetricBar(0, Paint::system(SystemColor::green), kBarWidth, content);
    bar_->setObjectName(QStringLiteral("optimizerCoverageBar"));
    rows->addWidget(bar_);
    list_ = new QListView(content);
    list_->setObjectName(QStringLiteral("optimizerCoverageList"));
    list_->setAccessibleName(QStringLiteral("Coverage"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    // Lets the view measure one row and use that size for the rest, which keeps long lists cheap.
    // It holds only while the delegate gives every row the same height.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Drawn on the card: the list's own background stays clear.
    list_->viewport()->setAutoFillBackground(false);
    // The list is passed as parent to the model and the delegate because setModel and
    // setItemDelegate take no ownership; both are deleted with the list.
    list_->setModel(new OptimizerCoverageListModel(model_, list_));
    list_->setItemDelegate(new OptimizerCoverageDelegate(list_));
    rows->addWidget(list_);
    column->addWidget(new Card(QStringLiteral("Coverage"), QStringLiteral("checklist"), share_, content, this));

    auto* lines = new QWidget(this);
    warningLines_ = new QVBoxLayout(lines);
    warningLines_->setContentsMargins(0, 0, 0, 0);
    warningLines_->setSpacing(6);
    suggestions_ =
        new Card(QStringLiteral("Suggestions"), QStringLiteral("exclamationmark.triangle"), nullptr, lines, this);
    suggestions_->setObjectName(QStringLiteral("optimizerSuggestions"));
    column->addWidget(suggestions_);

    connect(&model_, &OptimizerViewModel::analysisChanged, this, &OptimizerCoverageView::showAnalysis);
    // The connection reports later changes only, so the analysis that already exists is shown by
    // hand.
    showAnalysis();
}

void OptimizerCoverageView::showAnalysis() {
    const MetadataAnalysis& analysis = model_.analysis();
    share_->setText(QString::fromStdString(OptimizerText::shareText(analysis.coveredValueShare)));
    share_->setColor(sharePaint(analysis.coveredValueShare).asText());
    // The share is a fraction and the bar takes percent: 0.64 becomes 64.
    bar_->setValue(analysis.coveredValueShare * 100);
    // Three entries give a list three rows high; forty give twelve rows and a scroll bar. The
    // frame is added once for the top and once for the bottom, so that it takes no height from the
    // rows.
    const auto rows = std::min<std::size_t>(analysis.coverage.size(), kVisibleRows);
    list_->setFixedHeight(static_cast<int>(rows) * OptimizerCoverageDelegate::rowHeight() + 2 * list_->frameWidth());
    list_->setVisible(!analysis.coverage.empty());
    showWarnings();
}

void OptimizerCoverageView::showWarnings() {
    const auto& warnings = model_.analysis().warnings;
    suggestions_->setVisible(!warnings.empty());
    // Lines are reused and only their texts change: most keystrokes change a warning's words, not
    // how many there are.
    const QFont font = rampFont(PalvenorType::Style::callout);
    // Adds only the lines still lacking: with two made and five warnings, three are added; with
    // fewer warnings than lines, none.
    while (warningTexts_.size() < warnings.size()) {
        auto* line = new QWidget(warningLines_->parentWidget());
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new SymbolView(QStringLiteral("lightbulb"), QFontMetricsF(font).height() * 0.85,
                                         Paint::system(SystemColor::yellow), line),
                          0, Qt::AlignTop);
        auto* text = new KitLabel(QString(), font, Paint::system(SystemColor::label), line);
        text->setWordWrap(true);
        layout->addWidget(text, 1);
        warningLines_->addWidget(line);
        warningTexts_.push_back(text);
    }
    // Walks the lines made, not the warnings, so that surplus lines get hidden. The bound is
    // tested before a warning is read. The label's parent is the line widget, so the icon
    // disappears together with its text.
    for (std::size_t line = 0; line < warningTexts_.size(); ++line) {
        KitLabel* text = warningTexts_[line];
        const bool shown = line < warnings.size();
        if (shown) text->setText(QString::fromStdString(warnings[line]));
        text->parentWidget()->setVisible(shown);
    }
}

}
