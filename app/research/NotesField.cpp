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
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        updateGeometry();
        setFixedHeight(sizeHint().height());
    });
    setFixedHeight(sizeHint().height());
}

void NotesField::showNotes(std::int64_t keywordId, const std::optional<std::string>& notes) {
    if (keywordId_ == keywordId) return;
    keywordId_ = keywordId;
    setPlainText(QString::fromStdString(notes.value_or("")));
}

QSize NotesField::sizeHint() const {
    const int lines = std::clamp(int(document()->size().height()), 1, kMostLines);
    const double line = QFontMetricsF(font()).lineSpacing();
    const int frame = int(std::ceil(2 * document()->documentMargin())) + 2 * frameWidth();
    return {QPlainTextEdit::sizeHint().width(), int(std::ceil(lines * line)) + frame};
}

void NotesField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted(toPlainText());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesField::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    Q_EMIT submitted(toPlainText());
}

}
