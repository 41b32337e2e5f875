#pragma once

#include "kit/ui/PalvenorColor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace palvenor {

class PalvenorThemeStore;

// The desktop's colour scheme, read from the freedesktop settings portal and followed through its
// change signal. The bus is asked without waiting, so a slow or absent portal never holds up the
// caller; until the portal answers, and where none does, the scheme is light.
class PalvenorDesktopAppearance : public QObject {
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString settingNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString settingKey = QStringLiteral("color-scheme");
    // Long enough for a portal the bus has to start.
    static constexpr int timeoutMilliseconds = 2000;

    // Subscribes to the portal's changes and asks for the current scheme.
    explicit PalvenorDesktopAppearance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // What the desktop said: none before the first answer, light where no portal answered.
    std::optional<ColorScheme> desktopScheme() const { return scheme_; }
    ColorScheme colorScheme() const { return scheme_.value_or(ColorScheme::light); }

    // The portal's value as a scheme: 1 asks for dark; 0 (no preference), 2 and anything else are light.
    static ColorScheme schemeOf(const QVariant& value);

Q_SIGNALS:
    void colorSchemeChanged();

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& method);
    void answer(ColorScheme scheme);

    QDBusConnection bus_;
    std::optional<ColorScheme> scheme_;
    // A change signal outdates a read still in flight.
    std::uint64_t generation_ = 0;
};

// Holds the kit's system appearance to the desktop's and applies the store again on every change,
// so the "System" mode follows the desktop while a chosen light or dark keeps overriding it.
void followDesktopAppearance(PalvenorDesktopAppearance& desktop, PalvenorThemeStore& store);

} // namespace palvenor
