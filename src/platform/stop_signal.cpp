// The stop signals' watcher thread.
#include "platform/stop_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace vx {

namespace {
std::atomic<int> g_signal{0};
int g_wake[2] = {-1, -1};
std::mutex g_wakerMutex;
std::function<void()> g_waker;

void Watch(sigset_t set) {
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        int none = 0;
        // Later signals change nothing: the game is already on its way out.
        if (!g_signal.compare_exchange_strong(none, sig)) continue;
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(g_wake[1], &byte, 1);
        std::function<void()> waker;
        {
            std::lock_guard<std::mutex> lock(g_wakerMutex);
            waker = g_waker;
        }
        if (waker) waker();
    }
}
}  // namespace

void InstallStopSignals() {
    if (g_wake[0] >= 0) return;
    if (::pipe2(g_wake, O_CLOEXEC) != 0) return;
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Watch, set).detach();
}

bool StopRequested() {
    return g_signal.load(std::memory_order_relaxed) != 0;
}

int StopSignalNumber() {
    return g_signal.load();
}

int StopWakeFd() {
    return g_wake[0];
}

void SetStopWaker(std::function<void()> waker) {
    std::lock_guard<std::mutex> lock(g_wakerMutex);
    g_waker = std::move(waker);
}

}  // namespace vx
