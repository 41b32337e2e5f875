/*
 * Puts the update framework behind one object for the application: it decides whether updates are
 * enabled, starts the framework and mirrors its state in fields whose changes are announced
 * through changed(). startWith() resolves the setup, creates the delegate and then the framework,
 * starts it, copies its state and connects to its signals. The delegate carries news the other
 * way: it records the version of an update that was found but not shown, which supplies a reminder
 * title until the user acts or the cycle finishes.
 */
#include "kit/updates/PalvenorUpdater.hpp"

#include "kit/updates/AppcastUpdater.hpp"
#include "kit/updates/UpdateError.hpp"
#include "kit/updates/UpdaterSetup.hpp"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace palvenor {

namespace {

// A build without a signing key is a normal start, so its line is printed only when asked for
// (QT_LOGGING_RULES="palvenor.updates.updater.info=true"); a failed start always is.
Q_LOGGING_CATEGORY(updaterLog, "palvenor.updates.updater", QtWarningMsg)

const QString kFrameworkName = QStringLiteral("The updater");

} // namespace

// A version of " 2.1 " gives "Update Available (2.1)…"; a blank one leaves the parentheses out.
QString updateAvailableTitle(const QString& version) {
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Update Available…");
    return QStringLiteral("Update Available (") + trimmed + QStringLiteral(")…");
}

GentleReminderDelegate::GentleReminderDelegate(PalvenorUpdater& owner) : owner_(&owner) {}

// AppcastUpdater passes false for immediateFocus, so with it the activation policy alone decides
// whether a scheduled update is shown at once or left to a reminder.
bool GentleReminderDelegate::shouldHandleShowingScheduledUpdate(const AppcastItem&, bool immediateFocus) const {
    if (!owner_) return true;
    return owner_->activationPolicy() == PalvenorUpdater::ActivationPolicy::regular || immediateFocus;
}

void GentleReminderDelegate::willHandleShowingUpdate(bool handleShowingUpdate, const AppcastItem& item) {
    if (!owner_ || handleShowingUpdate) return;
    owner_->assign(owner_->pendingUpdateVersion_, std::optional<QString>(item.displayVersion()));
}

void GentleReminderDelegate::didGiveUserAttentionToUpdate() {
    if (owner_) owner_->assign(owner_->pendingUpdateVersion_, std::optional<QString>());
}

// AppcastUpdater also calls this when a session is cancelled, so the reminder does not outlive its
// update.
void GentleReminderDelegate::willFinishUpdateSession() {
    if (owner_) owner_->assign(owner_->pendingUpdateVersion_, std::optional<QString>());
}

std::unique_ptr<UpdateFramework> PalvenorUpdater::systemFramework(const QUrl& feedURL, const QByteArray& publicKey,
                                                                  UpdateFramework::UserInterfaceDelegate& delegate) {
    return std::make_unique<AppcastUpdater>(feedURL, publicKey, AppcastUpdater::systemEnvironment(), delegate);
}

PalvenorUpdater& PalvenorUpdater::shared() {
    static QPointer<PalvenorUpdater> instance;
    // The application object, when there is one, owns the instance. Once that is destroyed the
    // QPointer turns null, so a later call builds a new updater instead of returning a dangling
    // reference.
    if (!instance) instance = new PalvenorUpdater(&systemFramework, QCoreApplication::instance());
    return *instance;
}

PalvenorUpdater& PalvenorUpdater::start(const std::optional<QUrl>& feedURL, const QVariantMap& infoDictionary) {
    PalvenorUpdater& updater = shared();
    updater.startWith(feedURL, UpdaterSetup::withSettings(infoDictionary, *PalvenorDefaults::shared()));
    return updater;
}

PalvenorUpdater::PalvenorUpdater(FrameworkFactory factory, QObject* parent)
    : QObject(parent), factory_(std::move(factory)) {}

// The framework goes first: it may still call its delegate while it stops.
PalvenorUpdater::~PalvenorUpdater() { controller_.reset(); }

// T is deduced from both arguments, so a caller must pass the field's exact type: a plain QString
// for an optional field does not compile.
template <typename T> void PalvenorUpdater::assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    emit changed();
}

void PalvenorUpdater::startWith(const std::optional<QUrl>& feedURL, const QVariantMap& infoDictionary) {
    // Once a framework exists, further calls do nothing. A disabled outcome creates none, so a
    // later call with other settings is resolved anew.
    if (controller_) return;
    const UpdaterSetup setup = UpdaterSetup::resolve(feedURL, infoDictionary);
    if (const auto* disabled = std::get_if<UpdaterSetup::Disabled>(&setup.outcome())) {
        assign(disabledReason_, std::optional<QString>(disabled->reason));
        qCInfo(updaterLog, "Auto-updates disabled: %s", qUtf8Printable(disabled->reason));
        return;
    }
    const QUrl url = std::get<UpdaterSetup::Ready>(setup.outcome()).feedURL;
    // The framework is given a reference to the delegate, so the delegate must exist first.
    reminderDelegate_ = std::make_unique<GentleReminderDelegate>(*this);
    controller_ = factory_(url, *UpdaterSetup::publicKey(infoDictionary), *reminderDelegate_);
    try {
        controller_->start();
    } catch (const UpdateError& error) {
        disabledReason_ = kFrameworkName + QStringLiteral(" failed to start: ") + error.message();
        qCCritical(updaterLog, "%s failed to start: %s", qUtf8Printable(kFrameworkName),
                   qUtf8Printable(error.message()));
        emit changed();
        return;
    }
    isRunning_ = true;
    disabledReason_.reset();
    // start() may have signalled before anything was connected, so the current values are read
    // here. They are set directly and announced together by the one changed() at the end.
    canCheckForUpdates_ = controller_->canCheckForUpdates();
    lastUpdateCheckDate_ = controller_->lastUpdateCheckDate();
    connect(controller_.get(), &UpdateFramework::canCheckForUpdatesChanged, this,
            [this](bool canCheck) { assign(canCheckForUpdates_, canCheck); });
    connect(controller_.get(), &UpdateFramework::lastUpdateCheckDateChanged, this,
            [this](std::optional<QDateTime> date) { assign(lastUpdateCheckDate_, std::move(date)); });
    connect(controller_.get(), &UpdateFramework::automaticallyChecksForUpdatesChanged, this, &PalvenorUpdater::changed);
    emit changed();
}

void PalvenorUpdater::checkForUpdates() {
    if (!controller_) return;
    // An update waiting behind a reminder must get through even when no new check can begin,
    // because this call is what starts its download.
    if (!controller_->canCheckForUpdates() && !pendingUpdateVersion_) return;
    controller_->checkForUpdates();
}

std::optional<QString> PalvenorUpdater::pendingUpdateTitle() const {
    if (!pendingUpdateVersion_) return std::nullopt;
    return updateAvailableTitle(*pendingUpdateVersion_);
}

bool PalvenorUpdater::automaticallyChecksForUpdates() const {
    return controller_ && controller_->automaticallyChecksForUpdates();
}

// Without a framework the call is ignored and the choice is not stored.
void PalvenorUpdater::setAutomaticallyChecksForUpdates(bool automatically) {
    if (!controller_ || automatically == controller_->automaticallyChecksForUpdates()) return;
    emit changed();
    controller_->setAutomaticallyChecksForUpdates(automatically);
}

} // namespace palvenor
