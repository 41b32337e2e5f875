/*
 * Presents a QLineEdit to assistive technology as an editable text: value, selection, caret,
 * character positions and edits. Reads go straight to the live field, and those that return text
 * first ask showsText, so a hidden text comes back masked or empty. Edits (setText, deleteText,
 * insertText) all end in replaceText, which checks that the field may be edited and then edits it
 * as a user would. Offsets count from 0 and the end of a span is exclusive.
 */
#include "kit/ui/AccessibleLineEdit.hpp"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace palvenor {

namespace {

// Null for other objects leaves them to the factories installed earlier.
QAccessibleInterface* lineEditInterface(const QString&, QObject* object) {
    auto* field = qobject_cast<QLineEdit*>(object);
    return field ? new AccessibleLineEdit(field) : nullptr;
}

// What a password field says of its text: as many mask characters as it shows, never the text.
QString masked(const QLineEdit& field) {
    // A NoEcho field shows nothing as its user types, so its value is empty rather than a row of
    // masks that would tell the length.
    if (field.echoMode() == QLineEdit::NoEcho) return {};
    const QChar mask(field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
    return QString(field.text().size(), mask);
}

} // namespace

AccessibleLineEdit::AccessibleLineEdit(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

QLineEdit* AccessibleLineEdit::field() const { return static_cast<QLineEdit*>(widget()); }

// Normal is the one mode that counts: PasswordEchoOnEdit is treated as hidden even while it shows
// what is being typed.
bool AccessibleLineEdit::showsText() const { return field()->echoMode() == QLineEdit::Normal; }

void* AccessibleLineEdit::interface_cast(QAccessible::InterfaceType type) {
    // The casts matter: with several bases each interface sits at its own address, and the caller
    // turns the void pointer straight into the type it asked for, so a plain "this" would point at
    // the wrong part.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleLineEdit::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = field()->isReadOnly();
    state.editable = !field()->isReadOnly();
    state.passwordEdit = !showsText();
    state.selectableText = true;
    return state;
}

QString AccessibleLineEdit::text(QAccessible::Text kind) const {
    QString text;
    // A Value never falls back to Qt's answer: an empty field reads as empty, and a hidden one
    // gives its masks alone.
    if (kind == QAccessible::Value) text = showsText() ? field()->text() : masked(*field());
    if (text.isEmpty() && kind != QAccessible::Value) text = QAccessibleWidget::text(kind);
    // The placeholder serves as the description when no other is set, so it is not mistaken for
    // text the user has entered.
    if (text.isEmpty() && kind == QAccessible::Description) text = field()->placeholderText();
    return text;
}

void AccessibleLineEdit::setText(QAccessible::Text kind, const QString& text) {
    if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
    // Replacing the whole span, rather than calling the field's setText, keeps the checks of
    // replaceText.
    replaceText(0, characterCount(), text);
}

void AccessibleLineEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so any index but 0 gets the empty span 0 to 0. A
    // selection of 3 characters from 2 is told as 2 to 5.
    if (selectionIndex != 0 || !field()->hasSelectedText()) return;
    *startOffset = field()->selectionStart();
    *endOffset = *startOffset + field()->selectionLength();
}

int AccessibleLineEdit::selectionCount() const { return field()->hasSelectedText() ? 1 : 0; }

// With a single selection to hold, adding one replaces the one before.
void AccessibleLineEdit::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void AccessibleLineEdit::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) field()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // QLineEdit wants a start and a length: offsets 2 and 5 select 3 characters from 2.
    if (selectionIndex == 0) field()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::cursorPosition() const { return field()->cursorPosition(); }

void AccessibleLineEdit::setCursorPosition(int position) { field()->setCursorPosition(position); }

QString AccessibleLineEdit::text(int startOffset, int endOffset) const {
    // A span that runs past the end is cut there by mid: 1 to 3 of "hello" gives "el", and 3 to 99
    // gives "lo".
    if (!showsText() || startOffset > endOffset) return {};
    return field()->text().mid(startOffset, endOffset - startOffset);
}

QString AccessibleLineEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (!showsText()) return {};
    // An offset of -2 stands for the caret. Qt's default search does not know it, so it is
    // resolved before the call, here and in the two methods below.
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                      startOffset, endOffset);
}

QString AccessibleLineEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (!showsText()) return {};
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                     startOffset, endOffset);
}

QString AccessibleLineEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (!showsText()) return {};
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset, boundaryType,
                                                  startOffset, endOffset);
}

// Counts the real text in UTF-16 units, as the field's own caret and selection positions do.
// replaceText clamps to it, for hidden fields too.
int AccessibleLineEdit::characterCount() const { return int(field()->text().size()); }

QRect AccessibleLineEdit::characterRect(int offset) const {
    // The displayed text is measured, so the boxes of a password field fit its masks and not the
    // characters behind them.
    const QString shown = field()->displayText();
    if (offset < 0 || offset >= shown.size()) return {};
    // Measured from the caret, the one place in the text whose position the field tells: its
    // rectangle is centred on the boundary it stands on.
    const QFontMetrics metrics(field()->font());
    // The rectangle is in the field's coordinates with its scrolling already applied. With
    // characters 8 wide, a caret 2 wide at x 20 and standing at 2, offset 5 lies at 21 + 40 - 16 =
    // 45.
    const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.x() + caret.width() / 2 + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
    const QRect box(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    // Accessibility works in screen coordinates, the field in its own.
    return QRect(field()->mapToGlobal(box.topLeft()), box.size());
}

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const {
    // This is a caret position, so a point beyond the last character gives the text's length.
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex) {
    // The field scrolls to keep its caret in view, so moving the caret is how to scroll it. The
    // start is set last: the caret comes to rest there and is not put back.
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

QString AccessibleLineEdit::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void AccessibleLineEdit::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void AccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString& text) {
    QLineEdit* edited = field();
    // Needed here because QLineEdit lets code insert into a read-only or disabled field; both
    // flags stop only the user.
    if (edited->isReadOnly() || !edited->isEnabled()) return;
    const int length = characterCount();
    startOffset = std::clamp(startOffset, 0, length);
    // The end is clamped against the clamped start, so the length below cannot be negative. In a
    // text of 5, 3 to 99 becomes 3 to 5, and 4 to 2 becomes an insertion at 4.
    endOffset = std::clamp(endOffset, startOffset, length);
    // As typing over a selection: the field's own edit checks, records and tells it.
    edited->setSelection(startOffset, endOffset - startOffset);
    // This takes the place of the selection; when the span is empty, the call above has just moved
    // the caret to the offset.
    edited->insert(text);
}

void installAccessibleLineEdits() {
    // The factory installed last is asked first: Qt's own for widgets may have come after this one.
    QAccessible::removeFactory(lineEditInterface);
    // Removed first, since Qt skips a factory it already has and would leave it in its old place.
    QAccessible::installFactory(lineEditInterface);
}

} // namespace palvenor
