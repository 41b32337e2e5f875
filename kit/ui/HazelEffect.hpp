#pragma once

#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitEnvironment.hpp"

#include <QGraphicsEffect>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace palvenor {

// Draws what the kit's modifiers put around a widget and may reach beyond its bounds: the
// surfaces behind it (shadow, fill) and their hairlines over it, and the scale, offset and
// opacity of its hover, press and appear states. A widget has at most one, shared by all
// of its modifiers.
class HazelEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    // Decorations, drawn back to front.
    enum class Layer { hoverFill, surface };
    // Transforms, composed in this order.
    enum class Channel { appear, transition, lift, hover, press };

    struct Transform {
        double opacity = 1;
        double scale = 1;
        double dy = 0;
        // The point scaled about, as a fraction of the widget's size.
        QPointF anchor{0.5, 0.5};

        bool operator==(const Transform&) const = default;
    };

    using Decoration = std::function<std::optional<SurfaceLook>(const KitEnvironment&)>;

    // The widget's effect, created on first use.
    static HazelEffect* of(QWidget* widget);

    void setDecoration(Layer layer, Decoration decoration);
    void setTransform(Channel channel, const Transform& transform);
    Transform transform(Channel channel) const;
    // Opacity and scale multiplied, offsets added, over every channel.
    Transform combined() const;

    QWidget* widget() const { return widget_; }
    // The decorations as they are drawn now, back to front.
    std::vector<SurfaceLook> looks() const;

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HazelEffect(QWidget* widget);
    // Works out how far beyond the widget the effect draws. Qt asks for that also while the
    // widget is being destroyed, when the decorations may no longer be called, so the answer is
    // kept from the last change.
    void refreshBounds();
    // With nothing to scale, move or fade: the decorations around the content as it paints.
    void drawUntransformed(QPainter* painter, const QRectF& bounds, const std::vector<SurfaceLook>& surfaces);

    QPointer<QWidget> widget_;
    std::map<Layer, Decoration> decorations_;
    std::map<Channel, Transform> transforms_;
    double margin_ = 1;
};

} // namespace palvenor
