// The real binary in driver mode as a child process the test talks to one line at a time: its
// answers read as they come (with a deadline, so a hang fails instead of stalling the suite),
// its stderr kept, and the conditions a store test needs set before it starts: an unprivileged
// user for a root test, a file-size limit standing in for a full disk.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vx_test {

class DriverProcess {
  public:
    struct Options {
        std::vector<std::string> args;  // after --driver
        bool dropRoot = false;          // run as an unprivileged user when the test is root
        std::optional<rlim_t> fileSizeLimit;
    };

    static constexpr uid_t kNobody = 65534;

    explicit DriverProcess(const Options& options) {
        std::vector<std::string> argv = {VX_BINARY, "--driver"};
        argv.insert(argv.end(), options.args.begin(), options.args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        // A write to a driver that has died must fail, not end the test.
        signal(SIGPIPE, SIG_IGN);
        const bool drop = options.dropRoot && geteuid() == 0;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            signal(SIGPIPE, SIG_DFL);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (options.fileSizeLimit) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = *options.fileSizeLimit;
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
            }
            if (drop &&
                (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
                _exit(126);
            }
            execv(cargv[0], cargv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }

    ~DriverProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        for (int fd : {in_, out_, err_}) {
            if (fd >= 0) close(fd);
        }
    }

    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& err() const { return errText_; }

    // Writes the lines, each ended by a newline; false once the driver has stopped reading.
    bool Send(const std::string& lines) {
        std::string data = lines;
        if (data.empty() || data.back() != '\n') data += '\n';
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = write(in_, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // The next answer line, or nothing at the end of the output or after the timeout.
    std::optional<nlohmann::json> Answer(double timeoutSeconds = 60) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        for (;;) {
            if (auto nl = outText_.find('\n'); nl != std::string::npos) {
                std::string line = outText_.substr(0, nl);
                outText_.erase(0, nl + 1);
                return nlohmann::json::parse(line, nullptr, false);
            }
            if (outClosed_) return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            Pump(static_cast<int>(left.count()));
        }
    }

    nlohmann::json Ask(const std::string& line, double timeoutSeconds = 60) {
        if (!Send(line)) return nlohmann::json();
        return Answer(timeoutSeconds).value_or(nlohmann::json());
    }

    // Reads output for a while without waiting for a particular line.
    void PumpFor(std::chrono::microseconds span) {
        const auto deadline = Clock::now() + span;
        while (!outClosed_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() < 0) break;
            Pump(static_cast<int>(left.count()));
            if (left.count() == 0) break;
        }
    }

    void Kill(int sig) {
        if (pid_ > 0 && !waited_) kill(pid_, sig);
    }

    // Closes the input, reads what is left and waits for the end; the exit status as waitpid
    // gives it.
    int Wait() {
        if (waited_) return status_;
        if (in_ >= 0) {
            close(in_);
            in_ = -1;
        }
        while (!outClosed_ || !errClosed_) Pump(1000);
        if (pid_ > 0) {
            while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
        }
        waited_ = true;
        return status_;
    }

    // Every complete answer line still buffered, once the output has ended.
    std::vector<nlohmann::json> RemainingAnswers() {
        std::vector<nlohmann::json> out;
        while (auto a = Answer(0)) out.push_back(*a);
        return out;
    }

  private:
    using Clock = std::chrono::steady_clock;

    void Pump(int timeoutMs) {
        pollfd fds[2] = {{outClosed_ ? -1 : out_, POLLIN, 0}, {errClosed_ ? -1 : err_, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) <= 0) return;
        char buf[65536];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                (i == 0 ? outClosed_ : errClosed_) = true;
                continue;
            }
            (i == 0 ? outText_ : errText_).append(buf, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    bool outClosed_ = false, errClosed_ = false, waited_ = false;
    int status_ = -1;
    std::string outText_, errText_;
};

}  // namespace vx_test
