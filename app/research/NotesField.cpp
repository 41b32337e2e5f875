#include "app/research/NotesField.hpp"

#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/design/DesignKit.hpp"
#include "models/Text.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kMostLines = 3;
constexpr QChar kEllipsis(0x2026);

// The text's first `count` user-perceived characters, or all of it. Looks no further into a long
// note than that, as a boundary finder over all of it would.
QString leadingCharacters(const QString& text, qsizetype count) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view kept = text::leadingGraphemes({utf8.constData(), std::size_t(utf8.size())}, count);
    return kept.size() == std::size_t(utf8.size()) ? text : QString::fromUtf8(kept.data(), qsizetype(kept.size()));
}

// The text without its last user-perceived character.
QString withoutLastCharacter(const QString& text) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.toEnd();
    return text.left(std::max<qsizetype>(characters.toPreviousBoundary(), 0));
}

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
    if (placing_) return;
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
    if (placing_ || viewport()->width() == fittedWidth_) return;
    if (showsWhole_) {
        fitLines();
    } else {
        showText();
    }
}

void NotesField::showNotes(std::optional<NotesRow> row, const std::optional<std::string>& notes) {
    const bool anotherRow = row != row_;
    if (anotherRow) {
        submit();
        row_ = std::move(row);
    }
    stored_ = notes;
    // While the field is edited its text is the user's alone: a save coming back trimmed leaves the
    // caret where it is. Left alone, the field follows the row, so a save that lands after the
    // row was shown again is not typed over.
    if (anotherRow || (!showsWhole_ && !document()->isModified())) fill(notes);
}

void NotesField::fill(const std::optional<std::string>& notes) {
    const QString text = QString::fromStdString(notes.value_or(""));
    if (!showsWhole_ && text == whole_) return;
    whole_ = text;
    showText();
}

void NotesField::showText() {
    bool placed = true;
    {
        const QScopedValueRollback placing(placing_, true);
        if (showsWhole_) {
            setText(whole_);
            showsCut_ = false;
        } else {
            placed = showBeginning();
        }
    }
    document()->setModified(false);
    fitLines();
    // The next resize places the note.
    if (!placed) fittedWidth_ = -1;
}

void NotesField::setText(const QString& text) {
    if (text != toPlainText()) setPlainText(text);
}

// The note's whole lines that the field has room for, as the document wraps them at its width, the
// last ending in "…" when the note goes on; false, with nothing shown, while the document is not
// wrapped at the field's width yet (before its first resize, or resized while hidden). Only the
// beginning is laid out: about as many characters as fill a line more than the field shows, and
// more only while they wrap into fewer lines, a pixel's width each at the very most.
bool NotesField::showBeginning() {
    showsCut_ = true;
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        setText({});
        return false;
    }
    // The lines fill the field's width: no scroll bar narrows them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const double line = std::max(viewport()->width() - 2 * document()->documentMargin(), 1.0);
    const auto most = qsizetype((kMostLines + 1) * line);
    for (auto count = qsizetype(most / std::max(fontMetrics().averageCharWidth(), 1)) + 1;; count *= 2) {
        const QString beginning = leadingCharacters(whole_, std::min(count, most));
        setText(beginning);
        if (auto lines = firstLines(kMostLines)) {
            showCut(*std::move(lines));
        } else if (beginning.size() == whole_.size()) {
            showsCut_ = false;
        } else if (count >= most) {
            showCut(beginning);
        } else {
            continue;
        }
        return true;
    }
}

// Ends the lines kept in "…", taking characters off their end until it fits on the last of them.
void NotesField::showCut(QString kept) {
    for (;;) {
        // "…" follows the last word, not a blank or a line break.
        while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
        setText(kept + kEllipsis);
        if (kept.isEmpty() || !firstLines(kMostLines)) break;
        kept = withoutLastCharacter(kept);
    }
}

// The text of the document's first `count` lines as wrapped at the present width, when more
// follow; none when the document has no more lines than that.
std::optional<QString> NotesField::firstLines(int count) const {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    QString text;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        if (block.lineCount() < count) {
            count -= block.lineCount();
            text += block.text() + u'\n';
            continue;
        }
        if (block.lineCount() == count && !block.next().isValid()) return std::nullopt;
        const QTextLine last = block.layout()->lineAt(count - 1);
        return text + block.text().left(last.textStart() + last.textLength());
    }
    return std::nullopt;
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
