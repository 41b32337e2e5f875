/*
 * Shows a short list of metadata changes under a fixed header and hides itself when there are
 * none. setChanges throws away the old lines and builds new ones, so a line is never updated in
 * place. Each line lays out its four parts once and then, at every resize, divides the width left
 * by chip and arrow between the old and the new value.
 */
#include "app/library/CompetitorChangesView.hpp"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

QString valueText(const std::optional<std::string>& value) {
    // A dash stands for an absent value. A value that is present but empty stays empty.
    return value ? QString::fromStdString(*value) : QStringLiteral(u"\u2014");
}

KitLabel* valueLabel(const QString& text, bool struck, QWidget* parent) {
    QFont font = rampFont(PalvenorType::Style::footnote);
    font.setStrikeOut(struck);
    auto* label =
        new KitLabel(text, font, Paint::system(struck ? SystemColor::secondaryLabel : SystemColor::label), parent);
    // As wide as its text and never wider; a long title is cut with an ellipsis rather than wrapped.
    label->setElideMode(Qt::ElideRight);
    // Maximum lets the label shrink below its text, which brings in the ellipsis, but not grow
    // past it.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return label;
}

// One change: the field, the old value, an arrow and the new value, each as wide as it needs and
// 6 apart from the left. When both values do not fit, the shorter keeps its text (up to half the
// room) and the longer is cut to the rest, as a line of text would be.
class ChangeLine : public QWidget {
public:
    ChangeLine(const MetadataChange& change, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("competitorChange"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // Any field other than the title is labelled as a subtitle.
        const bool title = change.field == MetadataChange::Field::title;
        chip_ = new Chip(title ? QStringLiteral("Title") : QStringLiteral("Subtitle"),
                         Paint::system(SystemColor::secondaryLabel), this);
        row->addWidget(chip_);
        old_ = valueLabel(valueText(change.oldValue), true, this);
        row->addWidget(old_);
        arrow_ = new SymbolView(QStringLiteral("arrow.right"),
                                QFontInfo(rampFont(PalvenorType::Style::footnote)).pixelSize(),
                                Paint::system(SystemColor::tertiaryLabel), this);
        hideFromAccessibility(arrow_);
        row->addWidget(arrow_);
        new_ = valueLabel(valueText(change.newValue), false, this);
        row->addWidget(new_);
        row->addStretch(1);
        // The whole change is read as one sentence, such as "Title changed from Old to New", which
        // is why the arrow is hidden from accessibility.
        setAccessibleName((title ? QStringLiteral("Title changed from ") : QStringLiteral("Subtitle changed from ")) +
                          valueText(change.oldValue) + QStringLiteral(" to ") + valueText(change.newValue));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        shareRoom();
        QWidget::resizeEvent(event);
    }

private:
    // Limits the two values by their maximum widths. With a width of 400, a chip of 50, an arrow
    // of 12 and three gaps of 6, the room is 320. Values of 100 and 300 do not fit, so the shorter
    // keeps 100 and the longer gets 220. Two values of 300 get 160 each, half the room being the
    // most the shorter may keep.
    void shareRoom() {
        const int spacing = layout()->spacing();
        const int room = width() - chip_->sizeHint().width() - arrow_->sizeHint().width() - 3 * spacing;
        const int oldWidth = old_->sizeHint().width();
        const int newWidth = new_->sizeHint().width();
        if (oldWidth + newWidth <= room) {
            // Lifts limits left by a narrower width; otherwise the values would stay cut after the
            // line has grown.
            old_->setMaximumWidth(QWIDGETSIZE_MAX);
            new_->setMaximumWidth(QWIDGETSIZE_MAX);
            return;
        }
        KitLabel* shorter = oldWidth <= newWidth ? old_ : new_;
        KitLabel* longer = shorter == old_ ? new_ : old_;
        const int kept = std::min(shorter->sizeHint().width(), room / 2);
        shorter->setMaximumWidth(kept);
        longer->setMaximumWidth(std::max(room - kept, 0));
    }

    QWidget* chip_;
    KitLabel* old_;
    QWidget* arrow_;
    KitLabel* new_;
};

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
    // The lines have a layout of their own, so setChanges can empty it without touching the
    // header.
    lines_ = new QVBoxLayout();
    lines_->setSpacing(6);
    column->addLayout(lines_);
    setVisible(false);
}

void CompetitorChangesView::setChanges(const std::vector<MetadataChange>& changes) {
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    // The loop ends when it returns null.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Takes the changes in the order given: of seven the first five are shown, of two both.
    for (std::size_t i = 0; i < std::min(kShown, changes.size()); ++i) {
        lines_->addWidget(new ChangeLine(changes[i], this));
    }
    setVisible(!changes.empty());
}

}
