/*
 * Draws an app icon clipped to a rounded square, and keeps the image a widget shows up to date.
 * The widget asks the source for its image when built, which also starts the loading, and asks
 * again when the source reports that same address as loaded. Painting works only from the image
 * held and never waits for a load.
 */
#include "app/design/AppIconView.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/AppIconSource.hpp"
#include "app/design/DesignKit.hpp"
#include "kit/ui/HazelSurfaces.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kCornerRatio = 0.225;

}

void paintAppIcon(QPainter& painter, const QRectF& square, const std::optional<QImage>& image,
                  const std::optional<QColor>& ring, const KitEnvironment& environment) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double radius = kCornerRatio * square.width();
    const QPainterPath shape = roundedPath(square, radius);
    const bool dark = environment.dark();
    if (image) {
        painter.setClipPath(shape);
        // Fits the whole image inside the square and centres it: a 100 by 50 image in a square of
        // 40 is drawn 40 by 20, starting 10 below the top.
        const QSizeF fitted = QSizeF(image->size()).scaled(square.size(), Qt::KeepAspectRatio);
        const QRectF target(square.center().x() - fitted.width() / 2, square.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.drawImage(target, *image);
        painter.setClipping(false);
    } else {
        painter.fillPath(shape, systemColor(SystemColor::quaternaryLabel, dark));
    }
    paintInnerBorder(painter, square, radius, withOpacity(systemColor(SystemColor::separator, dark), 0.4), 0.5);
    if (ring) paintInnerBorder(painter, square, radius, *ring, 2);
    painter.restore();
}

AppIconView::AppIconView(std::optional<QString> url, double size, AppIconSource* source, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), source_(source) {
    const int side = int(std::lround(size));
    setFixedSize(side, side);
    // Listening starts before the first refresh, which is what starts the load, so the report of
    // that load cannot come too early to be heard.
    if (source_ && url_) {
        connect(source_, &AppIconSource::iconLoaded, this, [this](const QString& loaded) {
            if (loaded == url_) refresh();
        });
    }
    refresh();
}

void AppIconView::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    update();
}

void AppIconView::refresh() {
    // While the icon is still loading the source gives none, which leaves the placeholder in place
    // until iconLoaded brings the view back here.
    if (source_ && url_) image_ = source_->icon(*url_);
    update();
}

void AppIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const KitEnvironment environment = KitEnvironment::of(this);
    std::optional<QColor> ring;
    if (highlighted_) ring = appAccentColor().resolve(environment);
    paintAppIcon(painter, rect(), image_, ring, environment);
}

}
