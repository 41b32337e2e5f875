/*
 * Builds the updates section of the settings and keeps it in step with one updater. The
 * constructor creates the widgets, forwards the switch and the button to the updater, and connects
 * the updater's changed signal to refresh(). That method reads the updater's state afresh and
 * rewrites the widgets from it, so the view keeps no copy of its own. The updater is held weakly,
 * and once it is gone clicks and refreshes do nothing.
 */
#include "kit/ui/UpdatesSettingsView.hpp"

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorType.hpp"
#include "kit/ui/UpdateWindow.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTextDocument>
#include <QVBoxLayout>

namespace palvenor {

namespace {

// The locale's long date without the weekday and with the month's short name: "Mar 7, 2025".
QString abbreviatedDateFormat(const QLocale& locale) {
    // In US English the long format "dddd, MMMM d, yyyy" loses "dddd, " and then becomes "MMM d,
    // yyyy"; the locale's own order of day, month and year stays.
    static const QRegularExpression weekday(QStringLiteral(R"(d{4}[,.]?\s*)"));
    static const QRegularExpression fullMonth(QStringLiteral("M{4}"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(weekday, QString()).replace(fullMonth, QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace

QString lastCheckedText(const std::optional<QDateTime>& date, const QLocale& locale) {
    if (!date) return QStringLiteral("Last checked: never");
    // Date and time must both come from this one converted value: 23:30 UTC on March 7 is 00:30 on
    // March 8 one hour to the east.
    const QDateTime local = date->toLocalTime();
    return QStringLiteral("Last checked: ") + locale.toString(local.date(), abbreviatedDateFormat(locale)) +
           QStringLiteral(" at ") + locale.toString(local.time(), QLocale::ShortFormat);
}

UpdatesSettingsView::UpdatesSettingsView(PalvenorUpdater& updater, QWidget* parent)
    : QWidget(parent), updater_(&updater) {
    UpdateWindow::attach(updater);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new KitLabel(QStringLiteral("Updates"), PalvenorType::headline.font(),
                                   Paint::system(SystemColor::primary), this));

    toggle_ = new QCheckBox(QStringLiteral("Automatically check for updates"), this);
    toggle_->setFont(PalvenorType::body.font());
    layout->addWidget(toggle_);
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (updater_) updater_->setAutomaticallyChecksForUpdates(on);
    });

    auto* row = new QHBoxLayout();
    lastChecked_ = new KitLabel(QString(), PalvenorType::body.font(), Paint::system(SystemColor::secondaryLabel), this);
    row->addWidget(lastChecked_);
    row->addStretch();
    checkNow_ = new HazelCapsuleButton(
        QStringLiteral("Check Now"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::small), this);
    row->addWidget(checkNow_);
    layout->addLayout(row);
    connect(checkNow_, &QAbstractButton::clicked, this, [this] {
        if (updater_) updater_->checkForUpdates();
    });

    note_ = new KitLabel(QStringLiteral("Updates aren't available in this build."), PalvenorType::callout.font(),
                         Paint::system(SystemColor::secondaryLabel), this);
    layout->addWidget(note_);

    connect(&updater, &PalvenorUpdater::changed, this, &UpdatesSettingsView::refresh);
    // Has to come last: refresh() uses all four widget pointers, which hold no value until they
    // are assigned above.
    refresh();
}

void UpdatesSettingsView::refresh() {
    if (!updater_) return;
    // setChecked() emits toggled when the state changes, and the slot on it would write the value
    // just read back to the updater as if the user had chosen it.
    const QSignalBlocker quiet(toggle_);
    toggle_->setChecked(updater_->automaticallyChecksForUpdates());
    toggle_->setEnabled(updater_->isRunning());
    lastChecked_->setText(lastCheckedText(updater_->lastUpdateCheckDate()));
    checkNow_->setEnabled(updater_->canCheckForUpdates());
    const std::optional<QString> reason = updater_->disabledReason();
    note_->setVisible(reason.has_value());
    // The reason may quote an address; a tooltip takes markup, so it goes in as plain text.
    note_->setToolTip(reason ? Qt::convertFromPlainText(*reason, Qt::WhiteSpaceNormal) : QString());
}

} // namespace palvenor
