#pragma once

// Images in window tests: a PNG of one colour to serve as artwork, and a count of what a window
// shows on screen.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <string>

namespace kestravo::testing {

inline std::string png(QColor colour) {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// How many pixels of the widget, as its window shows it now, are of the colour. The window's
// own image, not a fresh rendering: a widget that was not repainted shows what it showed.
inline int pixelsOf(QWidget& widget, QColor colour) {
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) count += shown.pixel(x, y) == colour.rgb();
    }
    return count;
}

}
