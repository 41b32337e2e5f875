#pragma once

#include <QIcon>
#include <QString>

#include <optional>

namespace palvenor {

// The image of a menu-bar (tray) item with an update dot in its top-right corner.
namespace PalvenorUpdateBadge {

struct Image {
    // A mask icon: the desktop tints it, as it does the tray's other icons.
    QIcon icon;
    QString accessibilityDescription;
};

// The symbol at the size of the menu-bar font with the dot cut into it; none for a symbol the
// kit does not know.
std::optional<Image> image(const QString& systemSymbolName, const QString& accessibilityDescription = QString());

// The dot's diameter for an image of the height: 0.36 of it, rounded, kept within 5 to 6 points.
double dotDiameter(double height);

} // namespace PalvenorUpdateBadge

} // namespace palvenor
