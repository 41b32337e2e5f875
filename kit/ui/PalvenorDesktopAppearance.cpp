/*
 * Keeps a colour scheme in step with the desktop's over D-Bus. A read request and a change signal
 * both end in answer(), which stores the scheme and emits only when the effective scheme differs.
 * A counter decides between them when they overlap, so a late reply cannot overwrite newer news.
 * followDesktopAppearance() then carries the scheme into the kit's system environment and has the
 * theme store apply itself again.
 */
#include "kit/ui/PalvenorDesktopAppearance.hpp"

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace palvenor {

namespace {

constexpr unsigned kPrefersDark = 1;

// The older Read wraps the value in a second variant; ReadOne and the signal in one.
QVariant unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PalvenorDesktopAppearance::PalvenorDesktopAppearance(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    // Without a bus there is nothing to wait for, so the answer is settled as light at once and no
    // signal is emitted.
    if (!bus_.isConnected()) {
        scheme_ = ColorScheme::light;
        return;
    }
    // Subscribing comes before reading, so a change made between the two is not missed. The slot
    // is named by string, so its name and parameter type must match the declaration.
    bus_.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

ColorScheme PalvenorDesktopAppearance::schemeOf(const QVariant& value) {
    const QVariant plain = unwrapped(value);
    // The type must be exactly an unsigned integer: a signed 1 or the string "1" counts as light.
    return plain.metaType() == QMetaType::fromType<uint>() && plain.toUInt() == kPrefersDark ? ColorScheme::dark
                                                                                             : ColorScheme::light;
}

void PalvenorDesktopAppearance::read(const QString& method) {
    // Each read takes a new number. If this one takes 1 and a change signal then raises the
    // counter to 2, the reply to 1 is dropped.
    const std::uint64_t generation = ++generation_;
    QDBusMessage request = QDBusMessage::createMethodCall(service, path, interface, method);
    request << settingNamespace << settingKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(request, timeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, method](QDBusPendingCallWatcher* finished) {
                // The watcher is released before the generation check, so outdated replies free
                // theirs too.
                finished->deleteLater();
                if (generation != generation_) return;
                const QDBusMessage reply = finished->reply();
                // An error or an empty reply ends as light, except that an unknown ReadOne is
                // retried as Read. The check on the method name stops a failing Read from retrying
                // itself.
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    answer(schemeOf(reply.arguments().constFirst()));
                } else if (reply.errorName() == QDBusError::errorString(QDBusError::UnknownMethod) &&
                           method == QLatin1String("ReadOne")) {
                    // A portal older than ReadOne.
                    read(QStringLiteral("Read"));
                } else {
                    answer(ColorScheme::light);
                }
            });
}

void PalvenorDesktopAppearance::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // The signal reports every setting of the portal, so other namespaces and keys are passed
    // over.
    if (arguments.size() != 3 || arguments[0].toString() != settingNamespace ||
        arguments[1].toString() != settingKey) {
        return;
    }
    ++generation_;
    answer(schemeOf(arguments[2]));
}

void PalvenorDesktopAppearance::answer(ColorScheme scheme) {
    // Before the first answer this is light, so a first answer of light emits nothing and a first
    // answer of dark does.
    const ColorScheme before = colorScheme();
    scheme_ = scheme;
    if (scheme != before) emit colorSchemeChanged();
}

void followDesktopAppearance(PalvenorDesktopAppearance& desktop, PalvenorThemeStore& store) {
    const auto follow = [&desktop, &store] {
        // Starting from the current environment keeps its other settings, and only the scheme is
        // replaced.
        KitEnvironment environment = systemEnvironment();
        environment.colorScheme = desktop.colorScheme();
        setSystemEnvironment(environment);
        // The application's Qt palette is the store's to set, for the scheme now in force.
        store.apply();
    };
    // The store is the context object, so the connection ends when either object is destroyed and
    // the captured references are not used after that.
    QObject::connect(&desktop, &PalvenorDesktopAppearance::colorSchemeChanged, &store, follow);
    // The signal reports changes only, so the present scheme has to be applied by hand once.
    follow();
}

} // namespace palvenor
