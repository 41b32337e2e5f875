#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

#include "app/design/CellInk.hpp"
#include "kit/ui/KitEnvironment.hpp"

class QPainter;

namespace kestravo {

// The capsule behind a chip: the neutral fill for a secondary tint, else the tint, faint.
QColor chipBackground(const QColor& tint, const palvenor::KitEnvironment& environment);

// A chip's colours. On a plain row the capsule is filled with its background and the text takes
// the tint's shade that reads on it; on the selection the capsule is only outlined, in the
// selection's text colour like its text.
struct ChipColors {
    QColor fill;
    QColor text;
    std::optional<QColor> outline;

    static ChipColors of(const QColor& tint, const CellInk& ink);
};

QSizeF chipSize(const QString& text);
void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QColor& tint, const CellInk& ink);

// A short text in its tint on a capsule.
class Chip : public QWidget {
    Q_OBJECT

public:
    Chip(const QString& text, palvenor::Paint tint, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    palvenor::Paint tint_;
};

}
