/*
 * Shuts down once: closes the mailbox first, then cancels and joins the jobs.
 */
#include "app/bridge/BackgroundJobs.hpp"

namespace kestravo {

BackgroundJobs::BackgroundJobs() : mailbox_(GuiMailbox::open()) {}

void BackgroundJobs::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    mailbox_->close();
    tasks_.cancelAll();
    tasks_.joinAll();
}

}
