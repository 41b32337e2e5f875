#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <optional>

namespace kestravo {

// The inline editor of a tracked keyword's notes: one to three lines high. Return submits
// (Shift-Return starts a new line), and so does leaving the field.
class NotesField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit NotesField(QWidget* parent = nullptr);

    // Shows the notes of the keyword; the edited text is replaced only when the keyword changes.
    void showNotes(std::int64_t keywordId, const std::optional<std::string>& notes);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void submitted(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<std::int64_t> keywordId_;
};

}
