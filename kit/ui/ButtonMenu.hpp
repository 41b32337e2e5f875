#pragma once

// A menu that a button opens below itself when clicked, for buttons that are not tool buttons (the
// kit's own) and for tool buttons whose menu is filled when it opens. The button's accessible
// interface offers ShowMenu for it and opens the same menu, as it does for a tool button's menu.

class QAbstractButton;
class QMenu;

namespace palvenor {

// A click on the button opens the menu below it from now on.
void setButtonMenu(QAbstractButton* button, QMenu* menu);

// The menu a click on the button opens: one given above, or a tool or push button's own; none
// when it has none.
QMenu* buttonMenu(const QAbstractButton* button);

// Opens the button's menu as a click would, without waiting for it to close.
void showButtonMenu(QAbstractButton* button);

} // namespace palvenor
