#pragma once

#include "kit/updates/PalvenorUpdater.hpp"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;

namespace palvenor {

class HazelCapsuleButton;

// "Last checked: never", or "Last checked: " with the date (abbreviated) and the time (short) in
// the locale.
QString lastCheckedText(const std::optional<QDateTime>& date, const QLocale& locale = QLocale());

// The settings section "Updates": the automatic-check switch, when the last check was with a
// "Check Now" button, and while updates are off a note that says why on hover.
class UpdatesSettingsView : public QWidget {
    Q_OBJECT

public:
    explicit UpdatesSettingsView(PalvenorUpdater& updater = PalvenorUpdater::shared(), QWidget* parent = nullptr);

    QCheckBox* automaticToggle() const { return toggle_; }
    QLabel* lastChecked() const { return lastChecked_; }
    HazelCapsuleButton* checkNow() const { return checkNow_; }
    QLabel* unavailableNote() const { return note_; }

private:
    void refresh();

    QPointer<PalvenorUpdater> updater_;
    QCheckBox* toggle_;
    QLabel* lastChecked_;
    HazelCapsuleButton* checkNow_;
    QLabel* note_;
};

} // namespace palvenor
