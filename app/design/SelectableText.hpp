#pragma once

#include <QTextEdit>

#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

// Plain text the user can select and copy, wrapped at word boundaries and, where one word is
// wider than the line, inside that word: it needs no more width than one character, so a long
// term never widens the column that holds it.
class SelectableText : public QTextEdit {
    Q_OBJECT

public:
    SelectableText(const QFont& font, palvenor::Paint color, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Scrolls what holds it, and never zooms.
    void wheelEvent(QWheelEvent* event) override;

private:
    void refreshColor();

    palvenor::Paint color_;
};

}
