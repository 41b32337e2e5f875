/*
 * Holds the state behind the general settings: alerts, threshold, address and key. The first three
 * are read from and written to the shared defaults directly, while the key is loaded and saved
 * through DataServiceSettings in tasks whose callbacks update the fields here. loadKeyIfNeeded has
 * to finish before edits of the key are saved.
 */
#include "app/shell/GeneralSettingsModel.hpp"

#include <algorithm>

#include "app/shell/MovementAlerts.hpp"

namespace kestravo {

GeneralSettingsModel::GeneralSettingsModel(DefaultsWriter& defaults, DataServiceSettings dataService,
                                           NotificationProbe notifications, BackgroundJobs& jobs, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      dataService_(std::move(dataService)),
      notifications_(std::move(notifications)),
      keySaves_(jobs, this) {}

bool GeneralSettingsModel::alertsEnabled() const { return defaults_.boolValue(MovementAlerts::kEnabledKey); }

// The switch goes on at once and the probe runs afterwards. When it finds no notifications, or
// throws, the switch is taken back through this same setter, which leaves the denied flag set so
// that the reason stays visible.
void GeneralSettingsModel::setAlertsEnabled(bool enabled) {
    if (enabled == alertsEnabled()) return;
    defaults_.set(MovementAlerts::kEnabledKey, enabled);
    Q_EMIT alertsEnabledChanged();
    if (!enabled) {
        // Drops a probe still under way, whose late answer would otherwise change the denied flag
        // after the alerts were turned off.
        permission_.cancel();
        return;
    }
    permission_.start([probe = notifications_] { return probe(); },
                      [this](bool available) {
                          setPermissionDenied(!available);
                          if (!available) setAlertsEnabled(false);
                      },
                      [this](const std::exception_ptr&) {
                          setPermissionDenied(true);
                          setAlertsEnabled(false);
                      });
}

int GeneralSettingsModel::threshold() const {
    // Asks for presence first, so that a stored 0 is returned as 0 and not mistaken for a missing
    // value.
    if (!defaults_.contains(MovementAlerts::kThresholdKey)) return kDefaultThreshold;
    return static_cast<int>(defaults_.integer(MovementAlerts::kThresholdKey));
}

void GeneralSettingsModel::setThreshold(int threshold) {
    const bool changed = threshold != this->threshold();
    // Written even when the value is unchanged: choosing the default while nothing is stored makes
    // it an explicit setting, without a signal.
    defaults_.set(MovementAlerts::kThresholdKey, threshold);
    if (changed) Q_EMIT thresholdChanged();
}

void GeneralSettingsModel::setPermissionDenied(bool denied) {
    if (denied == permissionDenied_) return;
    permissionDenied_ = denied;
    Q_EMIT permissionDeniedChanged();
}

QString GeneralSettingsModel::dataURL() const {
    return defaults_.string(DataServiceSettings::kAddressKey).value_or(QString());
}

void GeneralSettingsModel::setDataURL(const QString& text) {
    if (text == dataURL()) return;
    defaults_.set(DataServiceSettings::kAddressKey, text);
    Q_EMIT dataURLChanged();
}

std::string GeneralSettingsModel::dataServiceFooter() const {
    // Resolves the text from the shared defaults, because changes are gathered there before they
    // reach the file that address() reads.
    const auto address = dataService_.addressFor(dataURL());
    if (!address) {
        return "Not configured. Apple popularity comes from your own Apple Ads connection, or Kestravo's estimate. "
               "Restart Kestravo after changing this.";
    }
    return "Using " + *address +
           " for Apple's weekly top terms when Apple Ads isn't connected. Restart Kestravo after changing this.";
}

void GeneralSettingsModel::loadKeyIfNeeded() {
    // One load is enough: a second call while it runs, or after it ended, does nothing. A failed
    // load also counts as ended, so the key can still be typed and saved.
    if (licenseLoaded_ || keyLoad_.isRunning()) return;
    keyLoad_.start([settings = dataService_] { return settings.loadKey(); },
                   [this](const std::optional<std::string>& key) {
                       licenseKey_ = key.value_or(std::string());
                       licenseLoaded_ = true;
                       Q_EMIT licenseKeyChanged();
                   },
                   [this](const std::exception_ptr&) {
                       licenseLoaded_ = true;
                       Q_EMIT licenseKeyChanged();
                   });
}

void GeneralSettingsModel::editLicenseKey(std::string key) {
    if (key == licenseKey_) return;
    licenseKey_ = std::move(key);
    Q_EMIT licenseKeyChanged();
    // Before the load has ended nothing is written, since saving an empty text would delete a
    // stored key not yet read.
    if (!licenseLoaded_) return;
    keySaves_.run([settings = dataService_, key = licenseKey_] { return settings.saveKey(key); },
                  [this](bool saved) { setLicenseSaveFailed(!saved); },
                  [this](const std::exception_ptr&) { setLicenseSaveFailed(true); });
}

void GeneralSettingsModel::setLicenseSaveFailed(bool failed) {
    if (failed == licenseSaveFailed_) return;
    licenseSaveFailed_ = failed;
    Q_EMIT licenseSaveFailedChanged();
}

}
