#include "kit/defaults/PalvenorDefaults.hpp"

#include <QSettings>

#include <utility>

namespace palvenor {

namespace {

// Opened for each call: which file holds the application's standard settings is known only once
// the application has named itself, which may come after the store is made.
std::unique_ptr<QSettings> open(const std::optional<QString>& file) {
    if (file) return std::make_unique<QSettings>(*file, QSettings::IniFormat);
    return std::make_unique<QSettings>();
}

std::shared_ptr<PalvenorDefaults>& installed() {
    static std::shared_ptr<PalvenorDefaults> store;
    return store;
}

// Hands every call to the store installed at the time of the call, so that what the kit made
// before the application installed its store uses it too.
class InstalledDefaults final : public PalvenorDefaults {
public:
    QVariant value(const QString& key, const QVariant& fallback) const override {
        return current().value(key, fallback);
    }
    void setValue(const QString& key, const QVariant& value) override { current().setValue(key, value); }

private:
    PalvenorDefaults& current() const {
        static PalvenorSettingsFile standard;
        return installed() ? *installed() : standard;
    }
};

} // namespace

std::shared_ptr<PalvenorDefaults> PalvenorDefaults::shared() {
    static const auto store = std::make_shared<InstalledDefaults>();
    return store;
}

PalvenorDefaults::Installation::Installation(std::shared_ptr<PalvenorDefaults> store)
    : previous_(std::exchange(installed(), std::move(store))) {}

PalvenorDefaults::Installation::~Installation() { installed() = std::move(previous_); }

QVariant PalvenorSettingsFile::value(const QString& key, const QVariant& fallback) const {
    return open(file_)->value(key, fallback);
}

void PalvenorSettingsFile::setValue(const QString& key, const QVariant& value) { open(file_)->setValue(key, value); }

} // namespace palvenor
