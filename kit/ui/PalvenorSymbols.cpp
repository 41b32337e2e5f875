/*
 * Renders bundled SVG symbols into tinted square pixmaps and keeps the results in Qt's global
 * pixmap cache. Painting derives a size and device ratio from its target and painter, then goes
 * through the same pixmap path, so both entries share cached images. The cache and QPixmap belong
 * to the GUI thread, and so do these calls.
 */
#include "kit/ui/PalvenorSymbols.hpp"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace palvenor::PalvenorSymbols {

namespace {

QString resourcePath(const QString& name) { return QStringLiteral(":/palvenor/symbols/%1.svg").arg(name); }

} // namespace

bool contains(const QString& name) { return QFile::exists(resourcePath(name)); }

QPixmap pixmap(const QString& name, double size, const QColor& color, qreal devicePixelRatio) {
    // Rounds to whole device pixels, so size 15 at ratio 1.5 gives 23 (from 22.5); the floor of
    // one keeps the image from being empty.
    const int pixels = std::max(1, int(std::lround(size * devicePixelRatio)));
    const QString key = QStringLiteral("palvenor.symbol:%1:%2:%3")
                            .arg(name, QString::number(pixels), QString::number(color.rgba(), 16));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // The icons are single-coloured shapes: keep their coverage, replace their colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

void paint(QPainter& painter, const QString& name, const QRectF& target, const QColor& color) {
    const double size = std::min(target.width(), target.height());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(name, size, color, ratio);
    if (image.isNull()) return;
    // A 30 by 20 target at the origin gives a 20 by 20 square at x 5, y 0.
    const QRectF square(target.center().x() - size / 2, target.center().y() - size / 2, size, size);
    painter.drawPixmap(square, image, QRectF(image.rect()));
}

} // namespace palvenor::PalvenorSymbols
