#include "app/bridge/GuiMailbox.hpp"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace kestravo {

namespace {

// Qt is not built with ThreadSanitizer, so it cannot see that its event queue orders a post
// before the delivery of that call; these tell it, and cost nothing in other builds.
void handOver([[maybe_unused]] void* receiver) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(receiver);
#endif
}

void takeOver([[maybe_unused]] void* receiver) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(receiver);
#endif
}

}

// Runs the posted calls while open. It notes when it is inside one, because a call that closes
// its own mailbox must not delete the receiver under Qt's feet. `open` is atomic because a
// mailbox nobody closed clears it from whichever thread lets the mailbox go.
class MailboxReceiver : public QObject {
public:
    void deliver(const std::function<void()>& call) {
        takeOver(this);
        if (!open) return;
        ++depth;
        call();
        --depth;
    }

    void close() {
        open = false;
        QCoreApplication::removePostedEvents(this);
        if (depth == 0) {
            delete this;
        } else {
            deleteLater();
        }
    }

    std::atomic<bool> open = true;
    int depth = 0;
};

GuiMailbox::GuiMailbox() : receiver_(new MailboxReceiver) {}

std::shared_ptr<GuiMailbox> GuiMailbox::open() { return std::shared_ptr<GuiMailbox>(new GuiMailbox); }

GuiMailbox::~GuiMailbox() {
    // The owner closes on its thread; a mailbox that was never closed may end on a worker.
    if (receiver_) {
        receiver_->open = false;
        receiver_->deleteLater();
    }
}

bool GuiMailbox::post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    if (!receiver_) return false;
    MailboxReceiver* receiver = receiver_;
    handOver(receiver);
    QMetaObject::invokeMethod(
        receiver, [receiver, call = std::move(call)] { receiver->deliver(call); }, Qt::QueuedConnection);
    return true;
}

void GuiMailbox::close() {
    MailboxReceiver* receiver = nullptr;
    {
        std::lock_guard lock(mutex_);
        receiver = std::exchange(receiver_, nullptr);
    }
    if (!receiver) return;
    Q_ASSERT(receiver->thread() == QThread::currentThread());
    receiver->close();
}

}
