#pragma once

// The one curve every line chart of the application draws through its points: monotone cubic
// segments (Fritsch–Carlson), which never overshoot a point, so a rank or a popularity never
// appears beyond the values that were stored. Points are ordered by x.

#include <QPainterPath>
#include <QPointF>

#include <vector>

namespace kestravo {

// The tangent at each point.
std::vector<double> monotoneTangents(const std::vector<QPointF>& points);

// The curve as a path, for painting it directly.
QPainterPath monotonePath(const std::vector<QPointF>& points);

// The curve as a polyline for the charts: the points themselves and `steps` - 1 points on each
// segment between them.
std::vector<QPointF> monotoneSamples(const std::vector<QPointF>& points, int steps);

// At most `count` of the points (at least 3) that keep the shape of the line through them: the
// first, the last, and from each stretch between the one that spans the largest triangle with
// its neighbours (largest-triangle-three-buckets). Fewer points are returned as they are.
std::vector<QPointF> shapeKeepingPoints(const std::vector<QPointF>& points, std::size_t count);

}
