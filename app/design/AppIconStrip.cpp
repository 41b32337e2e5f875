/*
 * Lays out a short row of app icons, followed by a count of the apps left over. The counts are
 * worked out first, in the constructor's initializer, and both the icon loop and the trailing
 * label follow them, so what is drawn agrees with what counts() reports. Loading is left to each
 * AppIconView through the shared source.
 */
#include "app/design/AppIconStrip.hpp"

#include <QHBoxLayout>

#include <algorithm>

#include "app/design/AppIconView.hpp"
#include "app/design/DesignKit.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

AppIconStripCounts AppIconStripCounts::of(std::size_t apps, std::optional<std::int64_t> total) {
    AppIconStripCounts counts;
    counts.shown = std::min(apps, AppIconStrip::kMostIcons);
    // The total is compared with the icons shown, not with the apps given: 8 apps and a total of
    // 20 show 5 icons and leave +15, while a total of 5 leaves overflow empty.
    if (total && *total - static_cast<std::int64_t>(counts.shown) > 0) {
        counts.overflow = *total - static_cast<std::int64_t>(counts.shown);
    }
    return counts;
}

AppIconStrip::AppIconStrip(const std::vector<Competitor>& apps, std::optional<std::int64_t> total,
                           std::optional<AppID> highlight, double size, AppIconSource* source, QWidget* parent)
    : QWidget(parent), counts_(AppIconStripCounts::of(apps.size(), total)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    for (std::size_t i = 0; i < counts_.shown; ++i) {
        const Competitor& app = apps[i];
        std::optional<QString> url;
        if (app.iconURL) url = QString::fromStdString(*app.iconURL);
        auto* icon = new AppIconView(url, size, source, this);
        icon->setHighlighted(highlight && *highlight == app.id);
        setHelp(icon, QString::fromStdString(app.name));
        row->addWidget(icon);
    }
    if (counts_.overflow) {
        row->addWidget(new KitLabel(QStringLiteral("+%1").arg(*counts_.overflow),
                                    rampFont(PalvenorType::Style::footnote, true),
                                    Paint::system(SystemColor::secondaryLabel), this));
    }
    row->addStretch();
}

}
