#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <optional>
#include <string>

#include "models/AppID.hpp"

namespace kestravo {

// Whose notes the field holds. A keyword id alone is shared by every app and storefront that
// tracks the term, so it cannot name the row.
struct NotesRow {
    AppID app;
    std::string market;
    std::int64_t keywordId = 0;

    friend bool operator==(const NotesRow&, const NotesRow&) = default;
};

// Text the user typed for a row, with the notes the row held when the field showed them.
struct NotesEdit {
    NotesRow row;
    std::optional<std::string> stored;
    std::string text;
};

// The inline editor of a tracked keyword's notes: one to three lines high at every width. Return
// submits (Shift-Return starts a new line), and so does leaving the field. Only typed text is ever
// submitted, and always for the row it was typed for. The whole note is laid out only while the
// field has focus; until then it holds the note's first whole lines, ending in "…" where the note
// goes on (a long note of colour emoji takes the GUI thread seconds to lay out).
class NotesField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit NotesField(QWidget* parent = nullptr);

    // Shows the notes of the row (none: no row, nothing to edit). Text typed for another row is
    // submitted for that row first. For the same row the field's text stays the user's while it is
    // edited: notes coming back from a save leave it, and the caret, as they are.
    void showNotes(std::optional<NotesRow> row, const std::optional<std::string>& notes);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted(const NotesEdit& edit);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void submit();
    void fill(const std::optional<std::string>& notes);
    void showText();
    void setText(const QString& text);
    bool showBeginning();
    void showCut(QString kept);
    std::optional<QString> firstLines(int count) const;
    int linesUpTo(int most) const;
    void fitLines();

    std::optional<NotesRow> row_;
    std::optional<std::string> stored_;
    // The text the field stands for; the document holds all of it only while it is edited.
    QString whole_;
    bool showsWhole_ = false;
    bool showsCut_ = false;
    // Set while the text shown is worked out: the field's height follows only the text it settles on.
    bool placing_ = false;
    int fittedWidth_ = -1;
};

}
