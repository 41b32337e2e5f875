/*
 * Draws a widget's surfaces and hairlines around its content and applies the scale, offset and
 * opacity of its channels. The setters store a decoration or transform, then recompute the margin
 * and ask for a repaint. Drawing calls the decorations afresh with the current environment, then
 * either lets the content paint directly or, if anything is transformed, works from a pixmap of
 * it. Both maps are sorted by their enum keys, so the order of the enumerators decides the order
 * of drawing and composing.
 */
#include "kit/ui/HazelEffect.hpp"

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace palvenor {

HazelEffect::HazelEffect(QWidget* widget) : QGraphicsEffect(widget), widget_(widget) {
    widget->installEventFilter(this);
}

HazelEffect* HazelEffect::of(QWidget* widget) {
    if (auto* existing = qobject_cast<HazelEffect*>(widget->graphicsEffect())) return existing;
    auto* effect = new HazelEffect(widget);
    // The widget takes ownership of the effect, and Qt deletes an effect of another kind that was
    // set before.
    widget->setGraphicsEffect(effect);
    return effect;
}

// An empty function removes the layer.
void HazelEffect::setDecoration(Layer layer, Decoration decoration) {
    if (decoration) {
        decorations_[layer] = std::move(decoration);
    } else {
        decorations_.erase(layer);
    }
    refreshBounds();
    update();
}

void HazelEffect::setTransform(Channel channel, const Transform& transform) {
    // Looking up a new channel inserts an identity transform, which changes nothing in the
    // combined result. Setting equal values again costs no repaint.
    if (transforms_[channel] == transform) return;
    transforms_[channel] = transform;
    refreshBounds();
    update();
}

HazelEffect::Transform HazelEffect::transform(Channel channel) const {
    auto found = transforms_.find(channel);
    return found == transforms_.end() ? Transform{} : found->second;
}

// Two channels with scales 1.1 and 0.9 and offsets 2 and -1 give scale 0.99 and offset 1. Anchors
// cannot be merged this way, so draw() goes through the channels itself to place the content.
HazelEffect::Transform HazelEffect::combined() const {
    Transform result;
    for (const auto& [channel, transform] : transforms_) {
        result.opacity *= transform.opacity;
        result.scale *= transform.scale;
        result.dy += transform.dy;
    }
    return result;
}

std::vector<SurfaceLook> HazelEffect::looks() const {
    std::vector<SurfaceLook> result;
    if (!widget_) return result;
    const KitEnvironment environment = KitEnvironment::of(widget_);
    for (const auto& [layer, decoration] : decorations_) {
        // A decoration may return nothing for now; it stays registered and is asked again next
        // time.
        if (auto look = decoration(environment)) result.push_back(*look);
    }
    return result;
}

void HazelEffect::refreshBounds() {
    double margin = 0;
    for (const SurfaceLook& look : looks()) margin = std::max(margin, surfaceMargin(look));
    const Transform total = combined();
    const QSize size = widget_ ? widget_->size() : QSize();
    // The whole growth is counted, not half, because an anchor at one edge pushes all of it out at
    // the other. At 200 by 100 with scale 1.02, offset -3 and a surface margin of 10, this gives
    // 10 + 4 + 3 + 1 = 18. Shrinking adds nothing.
    margin += std::max(0.0, total.scale - 1) * std::max(size.width(), size.height()) + std::abs(total.dy) + 1;
    margin_ = margin;
    updateBoundingRect();
}

QRectF HazelEffect::boundingRectFor(const QRectF& rect) const {
    return rect.adjusted(-margin_, -margin_, margin_, margin_);
}

void HazelEffect::draw(QPainter* painter) {
    const std::vector<SurfaceLook> surfaces = looks();
    const Transform total = combined();
    if (total.opacity <= 0) return;
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    if (total.opacity == 1 && total.scale == 1 && total.dy == 0) {
        drawUntransformed(painter, bounds, surfaces);
        return;
    }
    // Transformed, the content is taken as a pixmap in device coordinates: inside another widget's
    // effect, drawing the source directly or in logical coordinates puts it in the wrong place.
    const QTransform device = painter->worldTransform();
    QPoint offset;
    const QPixmap content = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);

    QTransform transform;
    for (const auto& [channel, part] : transforms_) {
        const QPointF anchor(bounds.x() + part.anchor.x() * bounds.width(),
                             bounds.y() + part.anchor.y() * bounds.height());
        // The last call acts on a point first: the anchor moves to the origin, the scale is
        // applied, then the anchor moves back with the offset added. With an anchor at 100 and
        // scale 1.1, a point at 200 lands on 210. Later channels act before earlier ones, so their
        // offsets are scaled by the earlier channels.
        transform.translate(anchor.x(), anchor.y() + part.dy);
        transform.scale(part.scale, part.scale);
        transform.translate(-anchor.x(), -anchor.y());
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplied in, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * total.opacity);
    painter->setWorldTransform(transform * device);
    for (const SurfaceLook& look : surfaces) paintSurfaceBackground(*painter, bounds, look);
    // The pixmap is already in device coordinates, so they are undone, the transform is applied in
    // widget coordinates, and the device mapping is put back.
    painter->setWorldTransform(device.inverted() * transform * device);
    painter->drawPixmap(offset, content);
    painter->setWorldTransform(transform * device);
    for (const SurfaceLook& look : surfaces) paintHairline(*painter, bounds, look.radius, look.hairline);
    painter->restore();
}

void HazelEffect::drawUntransformed(QPainter* painter, const QRectF& bounds, const std::vector<SurfaceLook>& surfaces) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (const SurfaceLook& look : surfaces) paintSurfaceBackground(*painter, bounds, look);
    painter->restore();
    // The content paints itself with this painter, only where it is being painted: taken as a
    // pixmap, the whole widget would be drawn again for a change of any child. The painter is
    // shared with the children, so that effects among them draw into it too.
    QRegion region;
    const QTransform toWidget = painter->deviceTransform().inverted();
    for (const QRect& area : painter->paintEngine()->systemClip())
        region += toWidget.mapRect(QRectF(area)).toAlignedRect();
    // With no system clip the whole widget is painted; otherwise only the clipped part inside it.
    region = region.isEmpty() ? QRegion(widget_->rect()) : region & widget_->rect();
    // An empty region must not reach render(), which would take it to mean the whole widget.
    // Passing the region's own top left as the target keeps the content in place.
    if (!region.isEmpty()) widget_->render(painter, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    painter->save();
    for (const SurfaceLook& look : surfaces) paintHairline(*painter, bounds, look.radius, look.hairline);
    painter->restore();
}

bool HazelEffect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && (event->type() == environmentChangeEvent() || event->type() == QEvent::Resize)) {
        refreshBounds();
        update();
    }
    // The events are only observed; the widget still gets them.
    return false;
}

} // namespace palvenor
