#pragma once

// The one way work on other threads reaches the GUI thread: a call posted to a receiver that
// lives on the thread that opened the mailbox. Closing the mailbox drops every call still
// queued and refuses later ones, so nothing arrives for an owner that is gone.

#include <functional>
#include <memory>
#include <mutex>

namespace kestravo {

class MailboxReceiver;

class GuiMailbox {
public:
    // A mailbox whose calls run on the calling thread.
    static std::shared_ptr<GuiMailbox> open();
    ~GuiMailbox();
    GuiMailbox(const GuiMailbox&) = delete;
    GuiMailbox& operator=(const GuiMailbox&) = delete;

    // Any thread: queues the call; false once the mailbox is closed.
    bool post(std::function<void()> call);
    // The opening thread only, also from inside a call of this mailbox.
    void close();

private:
    GuiMailbox();

    std::mutex mutex_;
    MailboxReceiver* receiver_ = nullptr;
};

}
