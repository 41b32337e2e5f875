#include "app/library/CompetitorChangesView.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

QString valueText(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QStringLiteral(u"\u2014");
}

KitLabel* valueLabel(const QString& text, bool struck, QWidget* parent) {
    QFont font = rampFont(PalvenorType::Style::footnote);
    font.setStrikeOut(struck);
    auto* label =
        new KitLabel(text, font, Paint::system(struck ? SystemColor::secondaryLabel : SystemColor::label), parent);
    // One line: a long title is cut rather than wrapped.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QWidget* changeLine(const MetadataChange& change, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("competitorChange"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const bool title = change.field == MetadataChange::Field::title;
    row->addWidget(new Chip(title ? QStringLiteral("Title") : QStringLiteral("Subtitle"),
                            Paint::system(SystemColor::secondaryLabel), line));
    row->addWidget(valueLabel(valueText(change.oldValue), true, line), 1);
    auto* arrow =
        new SymbolView(QStringLiteral("arrow.right"), QFontInfo(rampFont(PalvenorType::Style::footnote)).pixelSize(),
                       Paint::system(SystemColor::tertiaryLabel), line);
    hideFromAccessibility(arrow);
    row->addWidget(arrow);
    row->addWidget(valueLabel(valueText(change.newValue), false, line), 1);
    line->setAccessibleName((title ? QStringLiteral("Title changed from ") : QStringLiteral("Subtitle changed from ")) +
                            valueText(change.oldValue) + QStringLiteral(" to ") + valueText(change.newValue));
    return line;
}

}

CompetitorChangesView::CompetitorChangesView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(6);
    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    QFont headerFont = rampFont(PalvenorType::Style::callout);
    headerFont.setWeight(QFont::DemiBold);
    auto* symbol = new SymbolView(QStringLiteral("clock.arrow.circlepath"), QFontInfo(headerFont).pixelSize(),
                                  Paint::system(SystemColor::label), this);
    hideFromAccessibility(symbol);
    header->addWidget(symbol);
    header->addWidget(
        new KitLabel(QStringLiteral("Recent metadata changes"), headerFont, Paint::system(SystemColor::label), this));
    header->addStretch(1);
    column->addLayout(header);
    lines_ = new QVBoxLayout();
    lines_->setSpacing(6);
    column->addLayout(lines_);
    setVisible(false);
}

void CompetitorChangesView::setChanges(const std::vector<MetadataChange>& changes) {
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < std::min(kShown, changes.size()); ++i) lines_->addWidget(changeLine(changes[i], this));
    setVisible(!changes.empty());
}

}
