#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace palvenor {

class PalvenorOnboardingModel;

// Where a permission stands. `unavailable`: the desktop lacks what the permission needs, so there
// is nothing to ask for.
enum class PalvenorOnboardingPermissionState { granted, notYet, askedOnFirstUse, unavailable };

// A row's button shows only for a permission not yet granted that has an action.
bool showsAction(PalvenorOnboardingPermissionState state, bool hasAction);

// One permission the application needs, as its row on the permissions page shows it.
struct PalvenorOnboardingPermission {
    using Action = std::function<void(PalvenorOnboardingModel&)>;

    // Unique within a list: rows are keyed by it.
    QString id;
    QString title;
    QString detail;
    QString systemImage;
    PalvenorOnboardingPermissionState state = PalvenorOnboardingPermissionState::notYet;
    std::optional<QString> actionTitle;
    Action action;

    bool showsAction() const { return actionTitle && palvenor::showsAction(state, bool(action)); }
};

// What the standard onboarding pages show: the current page and the permission rows. With a
// probe, the rows are read from the system when the model is made and again every time the
// application becomes active.
class PalvenorOnboardingModel : public QObject {
    Q_OBJECT

public:
    using Probe = std::function<QList<PalvenorOnboardingPermission>()>;

    static constexpr int pageCount = 3;

    explicit PalvenorOnboardingModel(Probe probe, QObject* parent = nullptr);
    // Fixed content: the page clamped to the standard pages, no probe.
    PalvenorOnboardingModel(int page, QList<PalvenorOnboardingPermission> permissions, QObject* parent = nullptr);

    int page() const { return page_; }
    // Not clamped: the views show a page outside the pages as the nearest one.
    void setPage(int page);
    const QList<PalvenorOnboardingPermission>& permissions() const { return permissions_; }
    // Always a change, even to an equal list.
    void setPermissions(QList<PalvenorOnboardingPermission> permissions);

    // Probes again, when there is a probe.
    void refreshPermissions();
    // The same, from the event loop shortly.
    void refreshPermissionsSoon();

    // Opens a settings address (as the permissions' actions do); text that is no address opens
    // nothing.
    static void openSettings(const QString& address);

Q_SIGNALS:
    void pageChanged(int page);
    void permissionsChanged();

private:
    int page_;
    QList<PalvenorOnboardingPermission> permissions_;
    Probe probe_;
};

} // namespace palvenor
