#include "cli/InterruptCancel.h"

#include "core/interaction/Progress.h"

#include <atomic>

namespace {

std::atomic<Progress *> interruptedProgress = nullptr;
static_assert(std::atomic<Progress *>::is_always_lock_free);

void onInterrupt(int)
{
    // Only lock-free stores here: the request is noticed by the operation's next step or wait.
    if (Progress *progress = interruptedProgress.load(std::memory_order_relaxed))
        progress->requestCancel();
}

} // namespace

InterruptCancel::InterruptCancel(Progress &progress)
{
    interruptedProgress.store(&progress, std::memory_order_relaxed);
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler is taken back after its first call, so a second Ctrl+C ends the program. Interrupted
    // system calls go on: the port and the files are not to see a failure that is none.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    m_installed = ::sigaction(SIGINT, &action, &m_previous) == 0;
}

InterruptCancel::~InterruptCancel()
{
    if (m_installed)
        ::sigaction(SIGINT, &m_previous, nullptr);
    interruptedProgress.store(nullptr, std::memory_order_relaxed);
}
