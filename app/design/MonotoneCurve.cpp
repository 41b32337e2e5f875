/*
 * Fits a smooth curve through points ordered by x, and thins long series. monotonePath and
 * monotoneSamples both take their slopes from monotoneTangents, so the painted path and the
 * polyline follow the same cubic. shapeKeepingPoints stands apart: it picks among the given points
 * and needs no tangents.
 */
#include "app/design/MonotoneCurve.hpp"

#include <algorithm>
#include <cmath>

namespace kestravo {

std::vector<double> monotoneTangents(const std::vector<QPointF>& points) {
    const std::size_t n = points.size();
    // Without a segment there is no slope; leaving here also keeps n - 1 from wrapping round at 0.
    if (n < 2) return std::vector<double>(n, 0.0);
    std::vector<double> secants(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double dx = points[k + 1].x() - points[k].x();
        // Two points with the same x count as level, which avoids a division by zero.
        secants[k] = dx == 0 ? 0 : (points[k + 1].y() - points[k].y()) / dx;
    }
    std::vector<double> tangents(n);
    tangents.front() = secants.front();
    tangents.back() = secants.back();
    // Zero at turning points.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        tangents[k] = secants[k - 1] * secants[k] <= 0 ? 0 : (secants[k - 1] + secants[k]) / 2;
    }
    // Limited so that no segment overshoots.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // A level segment needs level ends to stay flat, and the divisions below need a secant
        // other than zero.
        if (secants[k] == 0) {
            tangents[k] = tangents[k + 1] = 0;
            continue;
        }
        const double a = tangents[k] / secants[k];
        const double b = tangents[k + 1] / secants[k];
        const double length = std::hypot(a, b);
        // Secants 1 and 9 start with tangents 1, 5 and 9. On the first segment the length is about
        // 5.1, so its pair shrinks to about 0.59 and 2.94. Tangents only move towards zero here,
        // so a later segment cannot undo an earlier limit.
        if (length > 3) {
            tangents[k] = 3 / length * a * secants[k];
            tangents[k + 1] = 3 / length * b * secants[k];
        }
    }
    return tangents;
}

QPainterPath monotonePath(const std::vector<QPointF>& points) {
    QPainterPath path;
    if (points.empty()) return path;
    const std::vector<double> tangents = monotoneTangents(points);
    path.moveTo(points.front());
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        // The control points lie a third of the way in from each end, on the tangents: from (0, 0)
        // to (3, 6) with both slopes 1 they are (1, 1) and (2, 5).
        const double third = (points[k + 1].x() - points[k].x()) / 3;
        path.cubicTo(QPointF(points[k].x() + third, points[k].y() + tangents[k] * third),
                     QPointF(points[k + 1].x() - third, points[k + 1].y() - tangents[k + 1] * third), points[k + 1]);
    }
    return path;
}

std::vector<QPointF> monotoneSamples(const std::vector<QPointF>& points, int steps) {
    if (points.size() < 2 || steps <= 1) return points;
    const std::vector<double> tangents = monotoneTangents(points);
    std::vector<QPointF> samples;
    samples.reserve((points.size() - 1) * std::size_t(steps) + 1);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const QPointF& a = points[k];
        const QPointF& b = points[k + 1];
        const double h = b.x() - a.x();
        samples.push_back(a);
        for (int step = 1; step < steps; ++step) {
            // Cubic Hermite basis at t.
            const double t = double(step) / steps;
            const double t2 = t * t;
            const double t3 = t2 * t;
            // Tangents are slopes over x; the factor h turns them into slopes over t.
            const double y = (2 * t3 - 3 * t2 + 1) * a.y() + (t3 - 2 * t2 + t) * h * tangents[k] +
                             (-2 * t3 + 3 * t2) * b.y() + (t3 - t2) * h * tangents[k + 1];
            samples.emplace_back(a.x() + t * h, y);
        }
    }
    samples.push_back(points.back());
    return samples;
}

std::vector<QPointF> shapeKeepingPoints(const std::vector<QPointF>& points, std::size_t count) {
    // A count of at least 3 keeps the divisor count - 2 above zero.
    count = std::max<std::size_t>(count, 3);
    if (points.size() <= count) return points;
    std::vector<QPointF> kept{points.front()};
    // The points between the first and the last fall into count - 2 stretches.
    const double stretch = double(points.size() - 2) / double(count - 2);
    std::size_t previous = 0;
    for (std::size_t bucket = 0; bucket < count - 2; ++bucket) {
        // Ten points with a count of 4 give a stretch of 8 / 2 = 4, so the buckets hold the
        // indices 1 to 4 and 5 to 8.
        const auto begin = std::size_t(double(bucket) * stretch) + 1;
        const auto end = std::min(std::size_t(double(bucket + 1) * stretch) + 1, points.size() - 1);
        // The next stretch's average stands in for the point kept there.
        const auto nextBegin = end;
        // For the last bucket this range holds just the final point, which then is the average.
        const auto nextEnd = std::min(std::size_t(double(bucket + 2) * stretch) + 1, points.size());
        QPointF average;
        for (std::size_t i = nextBegin; i < nextEnd; ++i) average += points[i];
        average /= double(std::max<std::size_t>(nextEnd - nextBegin, 1));
        std::size_t best = begin;
        // Lower than any area, so the first candidate is taken even when all of them lie on one
        // line.
        double largest = -1;
        for (std::size_t i = begin; i < end; ++i) {
            const QPointF& a = points[previous];
            const double area = std::abs((a.x() - average.x()) * (points[i].y() - a.y()) -
                                         (a.x() - points[i].x()) * (average.y() - a.y()));
            if (area > largest) {
                largest = area;
                best = i;
            }
        }
        kept.push_back(points[best]);
        previous = best;
    }
    kept.push_back(points.back());
    return kept;
}

}
