#include "app/shell/InstanceLock.hpp"

#include <QDir>
#include <QFileInfo>

#include "store/AppDatabase.hpp"

namespace kestravo {

QString InstanceLock::defaultPath() {
    const auto database = AppDatabase::defaultURL();
    if (!database) return {};
    return QString::fromStdString((database->parent_path() / "kestravo.lock").string());
}

InstanceLock::InstanceLock(const QString& path) : file_(std::make_unique<QLockFile>(path)) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists() && QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Held for as long as the program runs: only a holder that is gone makes the lock stale.
    file_->setStaleLockTime(0);
    held_ = file_->tryLock(0);
}

}
