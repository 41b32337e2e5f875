#pragma once

// Counts the writes of one file in a folder. A settings file is written whole beside itself and
// moved into place, once per write; the first write, which finds no file, links it into place
// instead. The files made beside it are watched too, or the system would fold moves that follow
// one another into one event.

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace kestravo::testing {

class FileWrites {
public:
    FileWrites(const QString& folder, QString name)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FileWrites() { ::close(fd_); }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // The writes since the last call.
    int count() const {
        int writes = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0 && QString::fromLocal8Bit(event->name) == name_) {
                    ++writes;
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return writes;
    }

private:
    int fd_;
    QString name_;
};

}
