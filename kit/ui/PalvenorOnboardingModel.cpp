/*
 * Holds the current page and the permission rows, and announces changes by signal. With a probe,
 * the rows are filled at construction and replaced as a whole at each refresh; with fixed content
 * there is no probe, and a refresh does nothing.
 */
#include "kit/ui/PalvenorOnboardingModel.hpp"

#include "kit/ui/PalvenorWorkspace.hpp"

#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace palvenor {

bool showsAction(PalvenorOnboardingPermissionState state, bool hasAction) {
    return state == PalvenorOnboardingPermissionState::notYet && hasAction;
}

PalvenorOnboardingModel::PalvenorOnboardingModel(Probe probe, QObject* parent)
    : QObject(parent), page_(0), probe_(std::move(probe)) {
    // Stored directly, as nothing can be connected to the signal yet.
    if (probe_) permissions_ = probe_();
    // Under a plain QCoreApplication, or with none, the cast gives null and the rows are refreshed
    // only on request.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refreshPermissions();
        });
    }
}

PalvenorOnboardingModel::PalvenorOnboardingModel(int page, QList<PalvenorOnboardingPermission> permissions,
                                                 QObject* parent)
    : QObject(parent), page_(std::clamp(page, 0, pageCount - 1)), permissions_(std::move(permissions)) {}

void PalvenorOnboardingModel::setPage(int page) {
    if (page == page_) return;
    page_ = page;
    emit pageChanged(page_);
}

void PalvenorOnboardingModel::setPermissions(QList<PalvenorOnboardingPermission> permissions) {
    permissions_ = std::move(permissions);
    emit permissionsChanged();
}

void PalvenorOnboardingModel::refreshPermissions() {
    if (probe_) setPermissions(probe_());
}

void PalvenorOnboardingModel::refreshPermissionsSoon() {
    // Lets a row's action ask for a refresh without the list that holds it being replaced while it
    // runs. The timer is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, &PalvenorOnboardingModel::refreshPermissions);
}

void PalvenorOnboardingModel::openSettings(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // QUrl takes plain text such as "settings" as a valid relative address, so the scheme is
    // tested too.
    if (!url.isValid() || url.scheme().isEmpty()) return;
    PalvenorWorkspace::open(url);
}

} // namespace palvenor
