#include "app/research/NotesField.hpp"

#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

#include "app/design/DesignKit.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kMostLines = 3;

}

NotesField::NotesField(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("inspectorNotes"));
    setPlaceholderText(QStringLiteral("Add a note\u2026"));
    setAccessibleName(QStringLiteral("Notes"));
    setFont(rampFont(PalvenorType::Style::body));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &NotesField::fitLines);
    fitLines();
}

// Grows up to the most lines, and scrolls only beyond them: the field's height leaves the scroll
// range a line's fraction that would otherwise show the arrows.
void NotesField::fitLines() {
    const bool beyond = document()->size().height() > kMostLines;
    setVerticalScrollBarPolicy(beyond ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateGeometry();
    setFixedHeight(sizeHint().height());
}

void NotesField::showNotes(std::optional<NotesRow> row, const std::optional<std::string>& notes) {
    if (row != row_) {
        submit();
        row_ = std::move(row);
    }
    stored_ = notes;
    // Typing in progress for the same row is kept.
    if (!document()->isModified()) fill(notes);
}

void NotesField::fill(const std::optional<std::string>& notes) {
    const QString text = QString::fromStdString(notes.value_or(""));
    if (text != toPlainText()) setPlainText(text);
    document()->setModified(false);
}

void NotesField::submit() {
    if (!row_ || !document()->isModified()) return;
    document()->setModified(false);
    Q_EMIT submitted({*row_, stored_, toPlainText().toStdString()});
}

QSize NotesField::sizeHint() const {
    const int lines = std::clamp(int(document()->size().height()), 1, kMostLines);
    const double line = QFontMetricsF(font()).lineSpacing();
    const int frame = int(std::ceil(2 * document()->documentMargin())) + 2 * frameWidth();
    return {QPlainTextEdit::sizeHint().width(), int(std::ceil(lines * line)) + frame};
}

// A narrow column wraps the notes; the scroll area's own minimum is as wide as its scroll bars.
QSize NotesField::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 12, sizeHint().height()};
}

void NotesField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        submit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesField::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    submit();
}

}
