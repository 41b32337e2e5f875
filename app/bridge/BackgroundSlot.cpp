/*
 * Cancels a slot's current job, or all its jobs at destruction.
 */
#include "app/bridge/BackgroundSlot.hpp"

namespace kestravo {

BackgroundSlot::BackgroundSlot() : mailbox_(GuiMailbox::open()) {}

BackgroundSlot::~BackgroundSlot() {
    mailbox_->close();
    tasks_.cancelAll();
    tasks_.joinAll();
}

void BackgroundSlot::cancel() {
    // Outcomes already queued carry an older number and are dropped.
    ++generation_;
    running_ = false;
    if (current_) tasks_.cancel(*current_);
    current_.reset();
}

}
