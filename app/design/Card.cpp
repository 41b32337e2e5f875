#include "app/design/Card.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

Card::Card(const QString& title, std::optional<QString> systemImage, QWidget* accessory, QWidget* content,
           QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    if (systemImage) {
        const double glyph = QFontMetricsF(rampFont(PalvenorType::Style::headline)).height() * 0.8;
        header->addWidget(new SymbolView(*systemImage, glyph, Paint::system(SystemColor::secondaryLabel), this));
    }
    title_ = new KitLabel(title, rampFont(PalvenorType::Style::headline), Paint::system(SystemColor::label), this);
    header->addWidget(title_);
    header->addStretch();
    header->addSpacing(8);
    if (accessory) header->addWidget(accessory);
    column->addLayout(header);
    if (content) column->addWidget(content);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title);
    applyCardSurface(this);
}

}
