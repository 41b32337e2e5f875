/*
 * Stacks three centred labels, the change above the value above the title, and lets the owner
 * replace the first two through showFigure while the title stays as constructed. The same call
 * renews the accessible description, so a screen reader gets the figure that is drawn.
 */
#include "app/ratings/RatingsTileView.hpp"

#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kValueScale = 15.0 / 11.0;

}

RatingsTileView::RatingsTileView(const QString& title, Paint valueColor, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    change_ = new KitLabel(QStringLiteral(" "), rampFont(PalvenorType::Style::footnote),
                           Paint::system(SystemColor::secondaryLabel), this);
    value_ = new KitLabel(QString(), PalvenorType::spec(PalvenorType::Style::numeral).font(kValueScale),
                          valueColor.asText(), this);
    auto* caption =
        new KitLabel(title, rampFont(PalvenorType::Style::footnote), Paint::system(SystemColor::secondaryLabel), this);
    for (auto* label : {change_, value_, caption}) {
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
    setAccessibleName(title);
}

void RatingsTileView::showFigure(const QString& value, const std::optional<std::pair<QString, bool>>& change) {
    value_->setText(value);
    if (change) {
        change_->setFont(rampFont(PalvenorType::Style::caption, true));
        change_->setColor(Paint::system(change->second ? SystemColor::green : SystemColor::red).asText());
        change_->setText(change->first);
    } else {
        // A blank line keeps both tiles the same height.
        change_->setFont(rampFont(PalvenorType::Style::footnote));
        change_->setText(QStringLiteral(" "));
    }
    // A value of 4.6 with a change of +0.1 is described as "4.6, +0.1"; without a change the
    // description is the value alone.
    setAccessibleDescription(change ? value + QStringLiteral(", ") + change->first : value);
}

QString RatingsTileView::valueText() const { return value_->text(); }
// Without a change this is a single space, not an empty string.
QString RatingsTileView::changeText() const { return change_->text(); }

}
