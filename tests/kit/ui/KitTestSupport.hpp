#pragma once

#include "kit/ui/KitEnvironment.hpp"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>

namespace palvenor::testing {

// Colours compare by their 8-bit channels; alpha within half a step.
::testing::AssertionResult sameColor(const QColor& actual, std::uint32_t hex, double alpha = 1.0);
::testing::AssertionResult sameColor(const QColor& actual, const QColor& expected);

// An environment with the given appearance and accessibility settings, the rest default.
KitEnvironment environment(bool dark, bool increasedContrast = false, bool reduceMotion = false,
                           bool reduceTransparency = false);

// The pointer enters (or leaves) the widget.
void sendHover(QWidget* widget, bool enter = true);

// Applies the given settings below the widget, as a parent view would.
void setTestEnvironment(QWidget* widget, bool dark, bool increasedContrast = false, bool reduceMotion = false,
                        bool reduceTransparency = false);

// Renders a top-level widget (laid out at its size) off screen.
QImage render(QWidget* widget);

// Runs the kit's clock (manual in these tests) and the event loop forward.
void advance(double seconds);

// The folder that stands in for the user's configuration during the tests.
QString testConfigFolder();

} // namespace palvenor::testing
