#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

#include "kit/ui/KitEnvironment.hpp"

class QPainter;

namespace kestravo {

class AppIconSource;

// An icon in its rounded square (corner 0.225 of the side) with a faint border; the placeholder
// fill while there is no image. An optional ring marks a highlighted app.
void paintAppIcon(QPainter& painter, const QRectF& square, const std::optional<QImage>& image,
                  const std::optional<QColor>& ring, const palvenor::KitEnvironment& environment);

// An app's icon, loaded from its address through the source; without an address or a source it
// shows the placeholder for good.
class AppIconView : public QWidget {
    Q_OBJECT

public:
    AppIconView(std::optional<QString> url, double size, AppIconSource* source, QWidget* parent = nullptr);

    bool hasImage() const { return image_.has_value(); }
    // Draws an accent ring around the icon.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::optional<QString> url_;
    QPointer<AppIconSource> source_;
    std::optional<QImage> image_;
    bool highlighted_ = false;
};

}
