/*
 * Resolves panels and cards into a SurfaceLook for the current environment and paints such looks.
 * The modifiers hand HazelEffect a function that works the look out from an environment, so light
 * or dark, contrast and transparency are not fixed when the modifier is applied.
 * paintSurfaceBackground draws shadow, fill and overlay in that order, and paintHairline is a
 * separate step that can follow the content. Shadows come from a blurred silhouette that is kept
 * in a cache shared by all callers, and surfaceMargin tells how much room the drawing needs around
 * the shape.
 */
#include "kit/ui/HazelSurfaces.hpp"

#include "kit/ui/HazelEffect.hpp"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace palvenor {

// Availability is a constant false here, so the result is solid when transparency is reduced and
// material otherwise.
HazelSurfaceKind HazelmerePanelModifier::kind(const KitEnvironment& environment) const {
    return Hazelmere::surfaceKind(environment.reduceTransparency, Hazelmere::isLiquidGlassAvailable,
                                  environment.allowsLiquidGlass);
}

// Solid and material surfaces get a fill and a shadow; the glass case leaves both unset and keeps
// just the hairline. The tint is used by the material case alone.
SurfaceLook HazelmerePanelModifier::look(const KitEnvironment& environment) const {
    const bool dark = environment.dark();
    const HazelSurfaceKind surface = kind(environment);
    SurfaceLook look;
    look.radius = radius;
    look.hairline = Hazelmere::hairline(surface, dark, environment.increasedContrast);
    const HazelShadow shadow = Hazelmere::shadow(elevation, dark);
    switch (surface) {
        case HazelSurfaceKind::solid:
            look.fill = Hazelmere::solidSurface(dark);
            look.shadow = shadow;
            break;
        case HazelSurfaceKind::liquidGlass: break;
        case HazelSurfaceKind::material: {
            // Indexed by HazelmereMaterial, so the order must follow regular, thin, clear.
            static constexpr SystemColor materials[] = {SystemColor::materialRegular, SystemColor::materialThin,
                                                        SystemColor::materialUltraThin};
            look.fill = systemColor(materials[std::size_t(material)], dark);
            if (tint) look.overlay = withOpacity(*tint, 0.08);
            look.shadow = shadow;
            look.shadowOutsideOnly = true;
            break;
        }
    }
    return look;
}

// The hairline is asked for as solid whatever the environment allows, to match the opaque fill.
// Increased contrast still changes it.
SurfaceLook HazelCardModifier::look(const KitEnvironment& environment) const {
    const bool dark = environment.dark();
    SurfaceLook look;
    look.radius = radius;
    look.fill = fill.value_or(Hazelmere::cardSurface(dark));
    look.shadow = Hazelmere::shadow(elevation, dark);
    look.hairline = Hazelmere::hairline(HazelSurfaceKind::solid, dark, environment.increasedContrast);
    return look;
}

double shadowMaskMargin(const HazelShadow& shadow) {
    // Exceeds the padding blurredShape adds, which is about one and a half radii, plus the
    // vertical offset. A panel's ambient layer of radius 12 and offset 8 gives 36 + 8 + 4 = 48,
    // against the 19 + 8 = 27 that is painted.
    auto reach = [](const HazelShadowLayer& layer) { return 3 * layer.radius + std::abs(layer.y) + 4; };
    return std::max(reach(shadow.ambient), reach(shadow.contact));
}

namespace {

// Radii of three box blurs that together approximate a Gaussian of the given deviation.
std::vector<int> boxesForGauss(double sigma) {
    // The width that three equal boxes would need. It is at least 1, so the radii below are never
    // negative.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Widths must be odd for a box to be centred on its pixel.
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    // How many of the three passes use the narrower box so that the total variance comes closest.
    // For a deviation of 6 the ideal width is 12.04, lower is 11, upper is 13 and m rounds from
    // 1.5 to 2, giving radii 5, 5 and 6.
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4));
    std::vector<int> radii;
    for (int pass = 0; pass < 3; ++pass) radii.push_back(((pass < m ? lower : upper) - 1) / 2);
    return radii;
}

// The mean of each window of a box blur, rounded, for every sum the window can hold: a look-up
// costs far less than a division per pixel. The width is odd, so no sum lies halfway between two
// means and rounding in integers matches rounding the exact quotient.
std::vector<std::uint8_t> roundedMeans(int radius) {
    const int width = 2 * radius + 1;
    // Sums run from 0 to 255 times the width inclusive, hence the extra entry. With width 3, a sum
    // of 4 gives 1 and a sum of 5 gives 2.
    std::vector<std::uint8_t> means(std::size_t(255 * width + 1));
    for (std::size_t sum = 0; sum < means.size(); ++sum)
        means[sum] = std::uint8_t((2 * int(sum) + width) / (2 * width));
    return means;
}

// Blurs one row or column with a running sum, so the cost per pixel does not grow with the radius.
// The stride is the distance between neighbours: 1 along a row, the bytes per line down a column.
// Source and target must be different buffers, because pixels behind the current one are read
// again when they leave the window. The means must have been built for the same radius.
void boxBlurLine(const std::uint8_t* source, std::uint8_t* target, int length, int stride, int radius,
                 const std::vector<std::uint8_t>& means) {
    int sum = 0;
    // Pixels beyond either end count as transparent, so a shape near the edge fades instead of
    // smearing.
    auto at = [&](int i) { return i < 0 || i >= length ? 0 : int(source[i * stride]); };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
        target[i * stride] = means[std::size_t(sum)];
        // Moves the window one pixel on: the next one enters on the far side and the oldest one
        // leaves.
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// Works on one byte per pixel, as Format_Alpha8 has.
void blurAlpha(QImage& image, double sigma) {
    if (sigma <= 0) return;
    const int width = image.width();
    const int height = image.height();
    const int stride = image.bytesPerLine();
    // Uses the image's bytes per line, since rows can be padded beyond the width, and both buffers
    // can then share the same offsets.
    std::vector<std::uint8_t> scratch(std::size_t(stride) * height);
    std::uint8_t* bits = image.bits();
    for (int radius : boxesForGauss(sigma)) {
        const std::vector<std::uint8_t> means = roundedMeans(std::max(radius, 0));
        for (int y = 0; y < height; ++y) {
            boxBlurLine(bits + y * stride, scratch.data() + y * stride, width, 1, radius, means);
        }
        // Each pass blurs rows into scratch and columns back, so the result ends in the image
        // itself.
        for (int x = 0; x < width; ++x) boxBlurLine(scratch.data() + x, bits + x, height, stride, radius, means);
    }
}

// The blurred silhouette of a rounded rectangle, padded by three deviations on every side.
QImage blurredShape(const QSizeF& size, double radius, double blur, qreal ratio, double& padding) {
    const double sigma = blur / 2;
    // Set before the cache is consulted, because the caller needs the padding for a cached image
    // too.
    padding = std::ceil(3 * sigma) + 1;
    // Everything that shapes the image is in the key. Opacity and offset are not, so layers that
    // differ in those alone share one image.
    const QString key = QStringLiteral("%1:%2:%3:%4:%5")
                            .arg(QString::number(size.width()), QString::number(size.height()), QString::number(radius),
                                 QString::number(blur), QString::number(ratio));
    // The cost of an entry is its size in bytes, which makes the limit 64 MiB of pixels.
    static QCache<QString, QImage> cache(64 * 1024 * 1024);
    if (QImage* cached = cache.object(key)) return *cached;

    const QSizeF padded = size + QSizeF(2 * padding, 2 * padding);
    QImage alpha((padded * ratio).toSize(), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        // The painter lives in its own block so that it has finished before blurAlpha touches the
        // pixels.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(roundedPath(QRectF(QPointF(padding, padding), size), radius), Qt::black);
    }
    // The image is in device pixels, so the deviation is scaled too: 6 at a ratio of 2 becomes 12.
    blurAlpha(alpha, sigma * ratio);
    QImage shadow = alpha.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    // The cache owns the inserted copy and deletes it at once if it costs more than the limit, so
    // the local image is the one returned.
    cache.insert(key, new QImage(shadow), int(shadow.sizeInBytes()));
    return shadow;
}

void paintLayer(QPainter& painter, const QRectF& shape, double radius, const HazelShadowLayer& layer) {
    if (layer.opacity <= 0 || shape.isEmpty()) return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    double padding = 0;
    const QImage image = blurredShape(shape.size(), radius, layer.radius, ratio, padding);
    painter.save();
    painter.setOpacity(painter.opacity() * layer.opacity);
    // The image is wider than the shape by the padding on each side, so the target grows equally
    // and then moves down by the layer's offset.
    painter.drawImage(QRectF(shape.x() - padding, shape.y() - padding + layer.y, shape.width() + 2 * padding,
                             shape.height() + 2 * padding),
                      image);
    painter.restore();
}

} // namespace

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    // The inner hairline of a square shape asks for a slightly negative radius, which becomes 0
    // here.
    path.addRoundedRect(rect, std::max(0.0, radius), std::max(0.0, radius));
    return path;
}

void paintShadow(QPainter& painter, const QRectF& shape, double radius, const HazelShadow& shadow, bool outsideOnly) {
    if (!shadow.isVisible()) return;
    if (!outsideOnly) {
        paintLayer(painter, shape, radius, shadow.contact);
        paintLayer(painter, shape, radius, shadow.ambient);
        return;
    }
    const double margin = shadowMaskMargin(shadow);
    const QRectF area = shape.adjusted(-margin, -margin, margin, margin);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Cutting the shape out directly on the target would also erase what is already painted there,
    // so the shadow is built in its own image first.
    QImage layer((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Lets paintLayer read the same ratio from this image as from the real device.
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Moves the origin so that the shape's own coordinates can be used inside the image.
        layerPainter.translate(-area.topLeft());
        paintLayer(layerPainter, shape, radius, shadow.contact);
        paintLayer(layerPainter, shape, radius, shadow.ambient);
        // Erases what the next fill covers, so it must come after both layers have been drawn.
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        layerPainter.fillPath(roundedPath(shape, radius), Qt::black);
    }
    painter.drawImage(area, layer);
}

void paintHairline(QPainter& painter, const QRectF& shape, double radius, const HazelHairline& hairline) {
    if (hairline.width <= 0) return;
    // A pen is centred on its path, so shifting the path by half the width puts the whole stroke
    // on one side of the edge. For a width of 0.5 and a radius of 16 the strokes have radii 15.75
    // and 16.25.
    const double half = hairline.width / 2;
    auto stroke = [&](const QRectF& rect, double strokeRadius, const HazelRGBA& color) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color.color(), hairline.width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedPath(rect, strokeRadius));
        painter.restore();
    };
    if (hairline.inner) stroke(shape.adjusted(half, half, -half, -half), radius - half, *hairline.inner);
    if (hairline.outer) stroke(shape.adjusted(-half, -half, half, half), radius + half, *hairline.outer);
}

void paintSurfaceBackground(QPainter& painter, const QRectF& shape, const SurfaceLook& look) {
    paintShadow(painter, shape, look.radius, look.shadow, look.shadowOutsideOnly);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(shape, look.radius);
    if (look.fill) painter.fillPath(path, *look.fill);
    if (look.overlay) painter.fillPath(path, *look.overlay);
    painter.restore();
}

double surfaceMargin(const SurfaceLook& look) {
    const double shadow = look.shadow.isVisible() ? shadowMaskMargin(look.shadow) : 0.0;
    // The inner stroke stays within the shape and needs no room. A card's ambient shadow reaches
    // 29, so its margin is 30.
    const double hairline = look.hairline.outer ? look.hairline.width : 0.0;
    return std::max(shadow, hairline) + 1;
}

void hazelmerePanel(QWidget* widget, const HazelmerePanelModifier& panel) {
    HazelEffect::of(widget)->setDecoration(HazelEffect::Layer::surface, [panel](const KitEnvironment& environment) {
        return std::optional<SurfaceLook>(panel.look(environment));
    });
}

void hazelmereCard(QWidget* widget, const HazelCardModifier& card) {
    const int padding = int(std::lround(card.padding.value_or(0)));
    // Replaces the widget's content margins on all four sides, with 0 when the card has no
    // padding.
    widget->setContentsMargins(padding, padding, padding, padding);
    HazelEffect::of(widget)->setDecoration(HazelEffect::Layer::surface, [card](const KitEnvironment& environment) {
        return std::optional<SurfaceLook>(card.look(environment));
    });
}

// Refusing glass affects surfaceKind just where glass is available and transparency is not
// reduced.
void hazelmereAllowsLiquidGlass(QWidget* widget, bool allowed) {
    setEnvironmentModifier(widget, QStringLiteral("hazelmere.allowsLiquidGlass"),
                           [allowed](KitEnvironment& environment) { environment.allowsLiquidGlass = allowed; });
}

// The spacing is stored for glassSpacing and does not affect the layout, whose own spacing and
// margins are 0.
HazelmereGroup::HazelmereGroup(std::optional<double> spacing, QWidget* content) : spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    addWidget(content);
}

} // namespace palvenor
