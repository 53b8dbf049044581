// The stop signals' handler: a flag, a byte in a pipe, and the waits it must wake.
#include "platform/stop_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace vx {

namespace {
using Handler = void (*)(int);

constexpr int kStops[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> g_signal{0};
int g_wake[2] = {-1, -1};
pthread_t g_main;
// A window library's own handlers for SIGTERM ([0]) and SIGINT ([1]), null where it set none.
std::atomic<Handler> g_next[2] = {nullptr, nullptr};

void OnStop(int sig);

void Catch(int sig, Handler handler) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int s : kStops) sigaddset(&sa.sa_mask, s);
    sigaddset(&sa.sa_mask, SIGALRM);
    // Reads and writes carry on; the waits (poll) return early whatever the flag says.
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

// Only the main thread waits for events, and only an interrupted wait looks again: a signal that
// landed on another thread is sent on to it.
void WakeMain(int sig) {
    if (!pthread_equal(pthread_self(), g_main)) pthread_kill(g_main, sig);
}

void OnStop(int sig) {
    const int savedErrno = errno;
    int none = 0;
    // Later signals change nothing: the game is already on its way out.
    if (g_signal.compare_exchange_strong(none, sig)) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
        const int as = sig == SIGINT ? SIGINT : SIGTERM;
        if (const Handler next = g_next[as == SIGINT ? 1 : 0].load()) {
            next(as);
            // The library's handler may put itself back in place of ours.
            Catch(as, OnStop);
            // A wait entered just after the library last looked at its flag sleeps through the
            // signal: an alarm each second wakes it again until the game has ended.
            ::alarm(1);
        }
    }
    WakeMain(sig);
    errno = savedErrno;
}

void OnAlarm(int sig) {
    const int savedErrno = errno;
    ::alarm(1);
    WakeMain(sig);
    errno = savedErrno;
}
}  // namespace

void InstallStopSignals() {
    if (g_wake[0] >= 0) return;
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_wake[0] = g_wake[1] = -1;
        return;
    }
    g_main = pthread_self();
    ::signal(SIGPIPE, SIG_IGN);
    for (int s : kStops) Catch(s, OnStop);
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

bool StartWithStopSignalsHandedOn(const std::function<bool()>& start) {
    InstallStopSignals();
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int s : kStops) sigaddset(&stops, s);
    // A signal meanwhile waits for the game's handlers to be back.
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    struct sigaction none {};
    none.sa_handler = SIG_DFL;
    sigemptyset(&none.sa_mask);
    for (int s : {SIGTERM, SIGINT}) sigaction(s, &none, nullptr);
    const bool started = start();
    for (int s : {SIGTERM, SIGINT}) {
        struct sigaction theirs {};
        sigaction(s, nullptr, &theirs);
        const bool usable = !(theirs.sa_flags & SA_SIGINFO) && theirs.sa_handler != SIG_DFL &&
                            theirs.sa_handler != SIG_IGN && theirs.sa_handler != OnStop;
        g_next[s == SIGINT ? 1 : 0].store(usable ? theirs.sa_handler : nullptr);
        Catch(s, OnStop);
    }
    Catch(SIGALRM, OnAlarm);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

}  // namespace vx
