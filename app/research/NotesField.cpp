#include "app/research/NotesField.hpp"

#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

#include "app/design/DesignKit.hpp"
#include "app/design/TextLines.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kMostLines = 3;

}

NotesField::NotesField(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("inspectorNotes"));
    setPlaceholderText(QStringLiteral("Add a note\u2026"));
    setAccessibleName(QStringLiteral("Notes"));
    setFont(withFlagGlyphs(rampFont(PalvenorType::Style::body)));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &NotesField::fitLines);
    fitLines();
}

// Grows up to the most lines, and scrolls only beyond them while edited: the field's height leaves
// the scroll range a line's fraction that would otherwise show the arrows. A beginning shown fills
// the lines, and a scroll bar would narrow them and cut it anew.
void NotesField::fitLines() {
    fittedWidth_ = viewport()->width();
    const bool scrolls = showsWhole_ && linesUpTo(kMostLines) > kMostLines;
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateGeometry();
    setFixedHeight(sizeHint().height());
}

// The document's lines at the present width, counted no further than one past `most`. The count
// the document keeps is of blocks laid out at some earlier width, or not laid out yet.
int NotesField::linesUpTo(int most) const {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid() && lines <= most; block = block.next()) {
        layout->blockBoundingRect(block);
        lines += block.lineCount();
    }
    return std::max(lines, 1);
}

// A new width wraps the text anew, and the beginning shown is as long as fills the new width.
void NotesField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    if (viewport()->width() == fittedWidth_) return;
    if (showsWhole_) {
        fitLines();
    } else {
        showText();
    }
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
    whole_ = QString::fromStdString(notes.value_or(""));
    showText();
}

void NotesField::showText() {
    const QString text = showsWhole_ ? whole_ : beginningOf(whole_);
    showsCut_ = text.size() != whole_.size();
    if (text != toPlainText()) setPlainText(text);
    document()->setModified(false);
    fitLines();
}

// As much of the note as fills the lines the field shows, measured character by character, and
// marked as cut; a shorter note whole.
QString NotesField::beginningOf(const QString& note) const {
    const double line = std::max(viewport()->width() - 2 * document()->documentMargin(), 1.0);
    const double room = kMostLines * line - textWidth(font(), QString(QChar(0x2026)));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, note);
    double used = 0;
    for (qsizetype at = 0; at < note.size();) {
        const qsizetype next = characters.toNextBoundary();
        const QString character = note.mid(at, next - at);
        const bool breaks = character.front() == u'\n' || character.front() == u'\r' ||
                            character.front() == QChar::LineSeparator || character.front() == QChar::ParagraphSeparator;
        used = breaks ? (std::floor(used / line) + 1) * line : used + textWidth(font(), character);
        if (used > room) return note.left(at) + QChar(0x2026);
        at = next;
    }
    return note;
}

// A cut beginning that something other than typing changed is never saved over the note.
void NotesField::submit() {
    if (!row_ || showsCut_ || !document()->isModified()) return;
    document()->setModified(false);
    Q_EMIT submitted({*row_, stored_, toPlainText().toStdString()});
}

QSize NotesField::sizeHint() const {
    const int lines = std::min(linesUpTo(kMostLines), kMostLines);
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

void NotesField::focusInEvent(QFocusEvent* event) {
    if (!showsWhole_) {
        showsWhole_ = true;
        showText();
    }
    QPlainTextEdit::focusInEvent(event);
}

// A menu of the field's own or another window taking the focus for a while leaves the text being
// edited as it is, its selection and its undo steps with it.
void NotesField::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    submit();
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    whole_ = toPlainText();
    showsWhole_ = false;
    showText();
}

}
