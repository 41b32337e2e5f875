/*
 * Builds a titled section and moves its accessory between the header row and a row below it as the
 * width changes. Each resize ends in placeAccessory, which compares the room inside the margins
 * with what the title and the accessory need, and rearranges the rows only when the answer
 * changes. The minimum width is worked out from the parts, because a header that holds the
 * accessory would ask for both widths together and the card could not shrink far enough for the
 * move.
 */
#include "app/design/Card.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kHeaderSpacing = 6;
constexpr int kAccessoryGap = 8;

}

Card::Card(const QString& title, std::optional<QString> systemImage, QWidget* accessory, QWidget* content,
           QWidget* parent)
    : QWidget(parent), accessory_(accessory), content_(content) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(14, 14, 14, 14);
    column_->setSpacing(12);

    header_ = new QHBoxLayout();
    header_->setSpacing(kHeaderSpacing);
    if (systemImage) {
        const double glyph = QFontMetricsF(rampFont(PalvenorType::Style::headline)).height() * 0.8;
        symbol_ = new SymbolView(*systemImage, glyph, Paint::system(SystemColor::secondaryLabel), this);
        header_->addWidget(symbol_);
    }
    title_ = new KitLabel(title, rampFont(PalvenorType::Style::headline), Paint::system(SystemColor::label), this);
    header_->addWidget(title_);
    header_->addStretch();
    header_->addSpacing(kAccessoryGap);
    if (accessory_) header_->addWidget(accessory_);
    column_->addLayout(header_);
    under_ = new QHBoxLayout();
    under_->setContentsMargins(0, 0, 0, 0);
    column_->addLayout(under_);
    if (content_) column_->addWidget(content_);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title);
    applyCardSurface(this);
}

// The header layout itself records where the accessory stands: indexOf gives -1 once it has left,
// so there is no separate flag to keep in step.
bool Card::accessoryBesideTitle() const { return accessory_ && header_->indexOf(accessory_) >= 0; }

int Card::titleWidth() const {
    return (symbol_ ? symbol_->sizeHint().width() + kHeaderSpacing : 0) + title_->minimumSizeHint().width();
}

// As narrow as the title, the accessory under it, or the content allow: the accessory moves
// rather than widening the card.
QSize Card::minimumSizeHint() const {
    int inner = titleWidth();
    if (accessory_) inner = std::max(inner, accessory_->minimumSizeHint().width());
    // Hidden content doesn't hold the card wide.
    if (content_ && !content_->isHidden()) inner = std::max(inner, content_->minimumSizeHint().width());
    const QMargins margins = column_->contentsMargins();
    return {inner + margins.left() + margins.right(), QWidget::minimumSizeHint().height()};
}

void Card::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAccessory();
}

void Card::placeAccessory() {
    if (!accessory_) return;
    const QMargins margins = column_->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    // Adds up what the header row takes. With a title of 100 and an accessory of 60, the card
    // needs 14 + 100 + 6 + 8 + 60 + 14 = 202; at 201 the accessory goes below.
    const bool beside = room >= titleWidth() + kHeaderSpacing + kAccessoryGap + accessory_->sizeHint().width();
    if (beside == accessoryBesideTitle()) return;
    // Empties the row under the title (its items only wrap widgets), then places the accessory.
    while (QLayoutItem* item = under_->takeAt(0)) delete item;
    // Changes nothing when the accessory comes from the row below, as it is then not in the
    // header.
    header_->removeWidget(accessory_);
    if (beside) {
        header_->addWidget(accessory_);
    } else {
        under_->addWidget(accessory_);
        under_->addStretch();
    }
}

}
