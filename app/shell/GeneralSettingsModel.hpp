#pragma once

// The General settings: ranking alerts (switched on only where notifications can be shown), their
// threshold, and the data service's address and key. Every value is stored the moment it changes,
// through the settings writer, which puts it in the file off the GUI thread; the key goes to the
// secret store, never to the settings file.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <string>

#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/SerialJobs.hpp"
#include "app/context/DefaultsWriter.hpp"
#include "app/shell/DataServiceSettings.hpp"

namespace kestravo {

class GeneralSettingsModel : public QObject {
    Q_OBJECT

public:
    // Whether notifications can be shown; asked on a background task.
    using NotificationProbe = std::function<bool()>;

    static constexpr std::array<int, 4> kThresholds{3, 5, 10, 20};
    static constexpr int kDefaultThreshold = 5;

    // `jobs` runs the key's saves, one after another. The settings outlive the model.
    GeneralSettingsModel(DefaultsWriter& defaults, DataServiceSettings dataService, NotificationProbe notifications,
                         BackgroundJobs& jobs, QObject* parent = nullptr);

    bool alertsEnabled() const;
    // Switching on asks whether notifications can be shown, and switches off again when not.
    void setAlertsEnabled(bool enabled);
    int threshold() const;
    void setThreshold(int threshold);
    // The last switch-on found that notifications cannot be shown.
    bool permissionDenied() const { return permissionDenied_; }

    // The address exactly as typed; what counts is decided by the data-service rules.
    QString dataURL() const;
    void setDataURL(const QString& text);
    std::string dataServiceFooter() const;

    // The key as edited. Until the stored key has been read, edits are not saved, so the empty
    // field can never overwrite a stored key.
    const std::string& licenseKey() const { return licenseKey_; }
    bool licenseLoaded() const { return licenseLoaded_; }
    bool licenseSaveFailed() const { return licenseSaveFailed_; }
    void loadKeyIfNeeded();
    // Saves at once (trimmed; empty deletes the stored key).
    void editLicenseKey(std::string key);

Q_SIGNALS:
    void alertsEnabledChanged();
    void thresholdChanged();
    void permissionDeniedChanged();
    void dataURLChanged();
    void licenseKeyChanged();
    void licenseSaveFailedChanged();

private:
    void setPermissionDenied(bool denied);
    void setLicenseSaveFailed(bool failed);

    DefaultsWriter& defaults_;
    DataServiceSettings dataService_;
    NotificationProbe notifications_;
    bool permissionDenied_ = false;
    std::string licenseKey_;
    bool licenseLoaded_ = false;
    bool licenseSaveFailed_ = false;
    BackgroundSlot permission_;
    BackgroundSlot keyLoad_;
    // Saves run in the order the edits came, so the newest key is the one that stays.
    SerialJobs keySaves_;
};

}
