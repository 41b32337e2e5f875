#pragma once

// The colours table cells draw their texts in, on a plain row and on the selection.

#include <QColor>

#include <optional>

#include "kit/ui/KitEnvironment.hpp"

class QStyleOptionViewItem;

namespace kestravo {

// The named colours of the keyword cells: the hierarchical text styles and the standard hues.
enum class CellColor { primary, secondary, tertiary, quaternary, red, yellow, green, blue, orange, purple };
QColor cellColor(CellColor color, const palvenor::KitEnvironment& environment);

// How a cell draws its texts. On a plain row each text keeps its own colour; on a selected row
// every text, and every mark that reads as part of one (an arrow, a seal, a capsule's outline),
// takes the selection's text colour, as the desktop's own tables draw their selection.
class CellInk {
public:
    // A plain row's ink; widgets that show a look on its own draw with it.
    CellInk(const palvenor::KitEnvironment& environment); // NOLINT(google-explicit-constructor)
    // A selected row's ink: every text in the given colour.
    CellInk(const palvenor::KitEnvironment& environment, const QColor& selectionText);
    // The ink of the item a view draws: its palette's selected text on a selected row.
    static CellInk of(const QStyleOptionViewItem& option);

    const palvenor::KitEnvironment& environment() const { return environment_; }
    bool onSelection() const { return selectionText_.has_value(); }
    // A text whose colour on a plain row is `own`.
    QColor text(const QColor& own) const { return selectionText_.value_or(own); }
    QColor text(CellColor color) const;
    // A mark drawn in the application accent (a seal, a ring round an icon).
    QColor accent() const;

private:
    palvenor::KitEnvironment environment_;
    std::optional<QColor> selectionText_;
};

}
