#pragma once

// The application's own look on the family kit: its accent, the card fill and surface, the
// neutral fill of fields and chips, and the few drawing rules its components share. Screens
// take colours and fonts from here and from the kit, never raw values.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorType.hpp"

class QPainter;
class QWidget;

namespace kestravo {

// The accent of both windows and of marks on many screens: the theme's accent where the palette
// in force sets one, otherwise the system accent.
palvenor::Paint appAccentColor();
// Tints a window's content with the application accent (the windows' roots and snapshot hosts).
void applyAppAccent(QWidget* root);

// The fill of cards and fields: the palette's surface where it sets one, else the window
// background one level down.
palvenor::Paint cardFill();
// Puts a widget on the card surface: radius 12, card elevation, the palette's surface as fill
// where it sets one (else the design system's card surface). Lays out nothing.
void applyCardSurface(QWidget* widget);

// The design system's resting neutral fill for the environment's scheme and contrast.
QColor neutralFill(const palvenor::KitEnvironment& environment);

// A border stroked just inside the rounded shape's edge.
void paintInnerBorder(QPainter& painter, const QRectF& shape, double radius, const QColor& color, double width);

// A ramp style's font at scale 1, with tabular digits when asked.
QFont rampFont(palvenor::PalvenorType::Style style, bool tabular = false);
// The font for a text that shows a storefront's flag: the colour emoji family follows its own, so
// the flag's glyphs are found at once. The desktop's fallback lists that family last of all, and
// looking for it there costs each new font some 15 ms; the flag is drawn from the same family.
QFont withFlagGlyphs(QFont font);

// A tooltip that shows the text as written, line breaks and all, whatever characters it holds
// (outside text such as app names, terms and notes must never be read as markup).
QString plainToolTip(const QString& text);
// Announces a status-like widget (one without a label of its own) by its help text.
void setHelp(QWidget* widget, const QString& help);
// Keeps a purely decorative widget away from assistive technology.
void hideFromAccessibility(QWidget* widget);

}
