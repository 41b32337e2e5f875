#pragma once

#include <QObject>
#include <QString>

namespace palvenor {

// Who the hosting application is: its slug on the family website and its display name.
struct PalvenorAppIdentity {
    QString appID = QStringLiteral("palvenor");
    QString appName = QStringLiteral("Palvenor");

    bool operator==(const PalvenorAppIdentity&) const = default;

    // The process's one identity (GUI thread); the family's own until the application sets its own
    // at launch, before it builds its first window.
    static PalvenorAppIdentity shared();
    static void setShared(const PalvenorAppIdentity& identity);
};

// Tells the views that read the shared identity when it changes.
class PalvenorAppIdentityStore : public QObject {
    Q_OBJECT

public:
    static PalvenorAppIdentityStore& instance();

    const PalvenorAppIdentity& identity() const { return identity_; }
    // An equal value changes nothing.
    void setIdentity(const PalvenorAppIdentity& identity);

Q_SIGNALS:
    void identityChanged();

private:
    PalvenorAppIdentityStore() = default;

    PalvenorAppIdentity identity_;
};

} // namespace palvenor
