/*
 * Keeps the process's identity in one store, made on first use, that the static accessors read and
 * write.
 */
#include "kit/ui/PalvenorAppIdentity.hpp"

namespace palvenor {

PalvenorAppIdentity PalvenorAppIdentity::shared() { return PalvenorAppIdentityStore::instance().identity(); }

void PalvenorAppIdentity::setShared(const PalvenorAppIdentity& identity) {
    PalvenorAppIdentityStore::instance().setIdentity(identity);
}

PalvenorAppIdentityStore& PalvenorAppIdentityStore::instance() {
    static PalvenorAppIdentityStore store;
    return store;
}

void PalvenorAppIdentityStore::setIdentity(const PalvenorAppIdentity& identity) {
    if (identity == identity_) return;
    // The new value is stored before the signal, so slots that read the identity see it.
    identity_ = identity;
    emit identityChanged();
}

} // namespace palvenor
