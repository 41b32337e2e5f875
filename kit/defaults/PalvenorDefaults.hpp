#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace palvenor {

// The settings the kit keeps for its application: the theme and appearance, the onboarding's
// flag, the updater's schedule. A write of a settings file waits for the disk, so an application
// that keeps its GUI thread free of it installs a store of its own; without one, the kit reads and
// writes the application's settings file itself. Used on the GUI thread.
class PalvenorDefaults {
public:
    virtual ~PalvenorDefaults() = default;

    // The value as last set, written yet or not; `fallback` when there is none.
    virtual QVariant value(const QString& key, const QVariant& fallback = {}) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;

    // The kit's store: while an Installation lives, the one it installed; else the application's
    // standard settings.
    static std::shared_ptr<PalvenorDefaults> shared();

    // Installs the application's store for as long as it lives.
    class Installation {
    public:
        explicit Installation(std::shared_ptr<PalvenorDefaults> store);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

    private:
        std::shared_ptr<PalvenorDefaults> previous_;
    };
};

// A settings file, read and written at once on the calling thread: the given INI file, or the
// application's standard settings.
class PalvenorSettingsFile final : public PalvenorDefaults {
public:
    explicit PalvenorSettingsFile(std::optional<QString> file = std::nullopt) : file_(std::move(file)) {}

    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override;

private:
    std::optional<QString> file_;
};

} // namespace palvenor
