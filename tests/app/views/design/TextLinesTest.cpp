// Lines of text drawn and measured from what was shaped before look exactly as QPainter and
// QFontMetricsF make them.

#include "app/design/TextLines.hpp"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "app/design/DesignKit.hpp"

namespace kestravo {
namespace {

using namespace palvenor;

std::vector<QFont> fonts() {
    QFont medium = rampFont(PalvenorType::Style::body);
    medium.setWeight(QFont::Medium);
    return {rampFont(PalvenorType::Style::body), rampFont(PalvenorType::Style::body, true), medium,
            rampFont(PalvenorType::Style::caption)};
}

const std::vector<QString>& texts() {
    static const std::vector<QString> list{
        QStringLiteral("photo editor"), QStringLiteral("#"), QStringLiteral(u"\u224842"), QStringLiteral("+17"),
        QStringLiteral("fjord"),
        // Right to left, glyphs from other fonts, and a text drawText lays out on two lines.
        QStringLiteral(u"\u062A\u0637\u0628\u064A\u0642 photo"), QStringLiteral(u"\u5199\u771F edit"),
        QStringLiteral("two\nlines")};
    return list;
}

QImage drawn(const QFont& font, const std::function<void(QPainter&)>& draw) {
    QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(3, 2);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x40, 0x90));
    draw(painter);
    return image;
}

TEST(TextLines, DrawsEveryLineWhereDrawTextDrawsItAndClipsWhatItClips) {
    for (const QFont& font : fonts()) {
        for (const QString& text : texts()) {
            const double advance = QFontMetricsF(font).horizontalAdvance(text);
            // Wider than the text, exactly its advance (the glyphs' overhang is not cut), narrower
            // (it is), at a fractional place, and centred.
            const std::vector<std::pair<QRectF, Qt::Alignment>> places{
                {QRectF(0, 0, 150, 34), Qt::AlignLeft | Qt::AlignVCenter},
                {QRectF(2, 0, advance, 34), Qt::AlignLeft | Qt::AlignVCenter},
                {QRectF(2.5, 1.5, advance / 2, 30), Qt::AlignLeft | Qt::AlignVCenter},
                {QRectF(10.25, 4, 120, 20), Qt::AlignCenter},
            };
            for (const auto& [rect, alignment] : places) {
                const QImage expected =
                    drawn(font, [&](QPainter& painter) { painter.drawText(rect, int(alignment), text); });
                const QImage actual =
                    drawn(font, [&](QPainter& painter) { drawTextLine(painter, rect, alignment, text); });
                EXPECT_TRUE(actual == expected) << text.toStdString() << " in " << rect.width() << " at " << rect.x()
                                                << " " << font.key().toStdString();
            }
        }
    }
}

TEST(TextLines, MeasuresAndElidesAsTheFontMetricsDo) {
    for (const QFont& font : fonts()) {
        const QFontMetricsF metrics(font);
        for (const QString& text : texts()) {
            const double advance = metrics.horizontalAdvance(text);
            EXPECT_EQ(textWidth(font, text), advance);
            EXPECT_EQ(textWidth(font, text), advance) << "remembered";
            for (const double width : {advance + 5, advance, advance - 0.01, advance / 2, 0.0}) {
                EXPECT_EQ(elidedText(font, text, width), metrics.elidedText(text, Qt::ElideRight, width))
                    << text.toStdString() << " in " << width;
            }
        }
    }
}

// Of a long line only as much is shaped as the width can show, with the same result: letters narrow
// and wide, and joined emoji, which Qt is slow to measure.
TEST(TextLines, ElidesALongLineAsTheFontMetricsDo) {
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const std::vector<QString> lines{QStringLiteral("launch week, then the summer sale; ").repeated(60),
                                     QStringLiteral("i").repeated(3000), QStringLiteral("W").repeated(3000),
                                     family.repeated(200), QStringLiteral("photo ") + family.repeated(150)};
    for (const QFont& font : fonts()) {
        const QFontMetricsF metrics(font);
        for (const QString& line : lines) {
            for (const double width : {0.0, 40.0, 120.0, 400.0}) {
                EXPECT_EQ(elidedText(font, line, width), metrics.elidedText(line, Qt::ElideRight, width))
                    << line.left(12).toStdString() << " in " << width;
            }
        }
    }
}

}
}
