/*
 * Decides the colours of a cell's texts and marks on plain and selected rows. CellInk::of reads
 * the row's state once from the style option, and for a selected row stores the palette's
 * selection text colour. From then on text() and accent() answer with that colour in place of the
 * one asked for, so painting code can pass its colours through the ink without testing for the
 * selection itself.
 */
#include "app/design/CellInk.hpp"

#include <QStyleOptionViewItem>
#include <QWidget>

#include "app/design/DesignKit.hpp"
#include "kit/ui/PalvenorColor.hpp"

namespace kestravo {

using namespace palvenor;

QColor cellColor(CellColor color, const KitEnvironment& environment) {
    const bool dark = environment.dark();
    switch (color) {
        case CellColor::primary: return systemColor(SystemColor::label, dark);
        case CellColor::secondary: return systemColor(SystemColor::secondaryLabel, dark);
        case CellColor::tertiary: return systemColor(SystemColor::tertiaryLabel, dark);
        case CellColor::quaternary: return systemColor(SystemColor::quaternaryLabel, dark);
        case CellColor::red: return systemColor(SystemColor::red, dark);
        case CellColor::yellow: return systemColor(SystemColor::yellow, dark);
        case CellColor::green: return systemColor(SystemColor::green, dark);
        case CellColor::orange: return systemColor(SystemColor::orange, dark);
        // The kit names no blue or purple; these are the platform's standard hues.
        case CellColor::blue: return colorFromHex(dark ? 0x0A84FF : 0x007AFF);
        case CellColor::purple: return colorFromHex(dark ? 0xBF5AF2 : 0xAF52DE);
    }
    // Reached only by a value outside the enumeration, since each named colour returns above.
    return systemColor(SystemColor::label, dark);
}

CellInk::CellInk(const KitEnvironment& environment) : environment_(environment) {}

CellInk::CellInk(const KitEnvironment& environment, const QColor& selectionText)
    : environment_(environment), selectionText_(selectionText) {}

CellInk CellInk::of(const QStyleOptionViewItem& option) {
    const KitEnvironment environment = KitEnvironment::of(option.widget);
    if (!(option.state & QStyle::State_Selected)) return CellInk(environment);
    // Disabled is tested first, so a disabled view keeps that group even in the active window; an
    // enabled view in a window that is not active falls through to Inactive.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state & QStyle::State_Active   ? QPalette::Active
                                                                               : QPalette::Inactive;
    return CellInk(environment, option.palette.color(group, QPalette::HighlightedText));
}

// The named colour is resolved for the scheme first; the overload taking a QColor then makes the
// one decision whether the selection replaces it.
QColor CellInk::text(CellColor color) const { return text(cellColor(color, environment_)); }

QColor CellInk::accent() const { return text(appAccentColor().resolve(environment_)); }

}
