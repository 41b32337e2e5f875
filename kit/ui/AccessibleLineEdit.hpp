#pragma once

// A one-line text field as assistive technology meets it. Qt's own interface sets a screen
// reader's text past what typing goes through: the validator refuses nothing, a read-only field
// takes it, text inserted into a full field pushes its end out, and the field tells no
// textEdited, so whatever follows the user's edits misses it. Here a screen reader's edit
// is typed: it replaces its span as typing over a selection does (validator, mask and maximum
// length hold, and Undo takes it back), a read-only or disabled field refuses it, and the field
// tells textEdited. A password field's text is never handed out.

#include <QAccessibleWidget>

class QLineEdit;

namespace palvenor {

class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* field() const;
    // Whether the field shows its text as it is (not a password's).
    bool showsText() const;
};

// Gives every line edit the interface above; the application does it before its first window.
void installAccessibleLineEdits();

} // namespace palvenor
