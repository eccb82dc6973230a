// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls/xls_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "model/exceptions.h"
#include "model/format_number.h"
#include "model/measurement/reading/formats/xls/cells_stream.h"
#include "model/measurement/reading/formats/xls/xls_limits.h"

extern char** environ;

namespace scv {
namespace {

using TClock = std::chrono::steady_clock;

// Debian 12's <sys/pidfd.h> declares these without C linkage: the system calls themselves.
int OpenPidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}
void KillByPidfd(int pidfd) {
    ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

[[noreturn]] void Fail(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': ブック（xls）として読めません: " + what);
}

std::string Seconds(std::chrono::milliseconds wait) {
    return FormatNumber(static_cast<double>(wait.count()) / 1000.0) + " 秒";
}

// A file descriptor, closed when it goes.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : fd_(fd) {}
    ~TDescriptor() { Close(); }
    TDescriptor(TDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Moved above the standard three, so that the child's dup2 onto 0 and 1 cannot overwrite
    // one of them with the other (a host may have closed its own standard input).
    void KeepAboveStandard() {
        if (fd_ >= 0 && fd_ <= STDERR_FILENO) {
            const int moved = ::fcntl(fd_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            ::close(fd_);
            fd_ = moved;
        }
    }

private:
    int fd_;
};

// An anonymous file in memory holding `bytes`, from its first byte: the child's standard input.
TDescriptor MemoryFileOf(std::string_view bytes, const std::string& fileName) {
    TDescriptor file(::memfd_create("workbook", MFD_CLOEXEC));
    file.KeepAboveStandard();
    if (file.Get() < 0) {
        Fail(fileName, std::string("メモリ上のファイルを作れません（") + strerror(errno) + "）");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail(fileName, "メモリ上のファイルに書けません");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::lseek(file.Get(), 0, SEEK_SET) != 0) {
        Fail(fileName, "メモリ上のファイルを読み直せません");
    }
    return file;
}

// The child's end of the wait: past the deadline, the stream is given up.
struct ETimedOut {};

// The child's standard output, read as it comes, never past the deadline.
class TChildOutput final : public TByteSource {
public:
    TChildOutput(int fd, TClock::time_point deadline, const std::string& name)
        : fd_(fd), deadline_(deadline), name_(name) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        while (true) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                return 0;  // a pipe that cannot be read has ended
            }
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline_ - TClock::now());
            if (left.count() <= 0) {
                throw ETimedOut();
            }
            pollfd ready{fd_, POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        }
    }
    bool Rewind() override { return false; }
    std::optional<std::uint64_t> Size() const override { return std::nullopt; }
    const std::string& Name() const override { return name_; }

private:
    int fd_;
    TClock::time_point deadline_;
    std::string name_;
};

// The started program, killed and reaped when it goes if it was not before.
class TChildProcess {
public:
    TChildProcess(const std::vector<std::string>& command, int input, int output,
                  const std::string& fileName) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // The host's blocked and ignored signals are its own: the child starts from defaults,
        // so that it dies of a closed pipe and of its CPU limit.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::vector<std::string> arguments = command;
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, arguments.front().c_str(), &actions, &attributes,
                                        argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            Fail(fileName, "読み取りのプログラム " + command.front() + " を起動できません（" +
                               strerror(spawned) + "）");
        }
        // Signalled through its pidfd, the child cannot be mistaken for a process that took its
        // number after it was reaped (by a host that ignores SIGCHLD).
        pidfd_ = OpenPidfd(pid_);
        gone_ = pidfd_ < 0 && errno == ESRCH;
    }
    ~TChildProcess() { Stop(std::chrono::milliseconds(0)); }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Waits up to `grace` for the program to end by itself, kills it where it has not, and
    // reaps it. How it ended by itself, where the host left its status to be had: never the
    // kill this gave it.
    std::optional<int> Stop(std::chrono::milliseconds grace) {
        if (reaped_) {
            return status_;
        }
        reaped_ = true;
        bool ended = gone_;
        if (!ended && pidfd_ >= 0 && grace.count() > 0) {
            pollfd exited{pidfd_, POLLIN, 0};
            int ready = 0;
            do {
                ready =
                    ::poll(&exited, 1, static_cast<int>(std::min<long long>(grace.count(), 60000)));
            } while (ready < 0 && errno == EINTR);
            ended = ready > 0;
            timedOut_ = !ended;
        }
        int status = 0;
        if (!ended && pidfd_ < 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;  // without a pidfd to wait on, one that has ended already
            return status_;
        }
        if (!ended) {
            if (pidfd_ >= 0) {
                KillByPidfd(pidfd_);
            } else if (!gone_) {
                ::kill(pid_, SIGKILL);
            }
        }
        pid_t reaped = 0;
        do {
            reaped = ::waitpid(pid_, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        if (reaped == pid_ && ended) {
            status_ = status;
        }
        if (pidfd_ >= 0) {
            ::close(pidfd_);
            pidfd_ = -1;
        }
        return status_;
    }

    // Whether Stop waited its grace in vain, and killed it.
    bool TimedOut() const { return timedOut_; }

private:
    pid_t pid_ = 0;
    int pidfd_ = -1;
    bool gone_ = false;
    bool reaped_ = false;
    bool timedOut_ = false;
    std::optional<int> status_;
};

// How a program whose stream ended half way ended.
std::string HowItEnded(std::optional<int> status, bool timedOut, std::chrono::milliseconds wait) {
    if (timedOut) {
        return "読み取りが " + Seconds(wait) + "で終わりませんでした";
    }
    if (status && WIFSIGNALED(*status)) {
        const int signal = WTERMSIG(*status);
        if (signal == SIGXCPU) {
            return "読み取りが CPU 時間の上限 " + std::to_string(kXlsCpuSeconds) +
                   " 秒を超えました";
        }
        const char* name = sigabbrev_np(signal);
        return "読み取りのプログラムがシグナル " +
               (name != nullptr ? "SIG" + std::string(name) : std::to_string(signal)) +
               " で止まりました";
    }
    if (status && WIFEXITED(*status)) {
        return "読み取りのプログラムが途中で終わりました（終了コード " +
               std::to_string(WEXITSTATUS(*status)) + "）";
    }
    return "読み取りのプログラムが途中で終わりました";
}

}  // namespace

TWorkbook ReadXlsInChild(std::string_view bytes, const std::string& fileName,
                         const TXlsChild& child) {
    if (child.command.empty() || child.command.front().empty()) {
        Fail(fileName, "読み取りのプログラムの場所がわかりません");
    }
    if (::access(child.command.front().c_str(), X_OK) != 0) {
        Fail(fileName, "読み取りのプログラム " + child.command.front() + " がありません");
    }
    const TDescriptor input = MemoryFileOf(bytes, fileName);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        Fail(fileName, std::string("パイプを作れません（") + strerror(errno) + "）");
    }
    TDescriptor reading(ends[0]);
    TDescriptor writing(ends[1]);
    reading.KeepAboveStandard();
    writing.KeepAboveStandard();
    ::fcntl(reading.Get(), F_SETFL, ::fcntl(reading.Get(), F_GETFL) | O_NONBLOCK);
    const TClock::time_point deadline = TClock::now() + child.wait;
    TChildProcess process(child.command, input.Get(), writing.Get(), fileName);
    writing.Close();  // the child holds the only writing end: its end is the stream's
    TChildOutput output(reading.Get(), deadline, fileName);
    try {
        TWorkbook workbook = ReadCellsStream(output, fileName);
        process.Stop(std::chrono::milliseconds(0));
        return workbook;
    } catch (const ETimedOut&) {
        process.Stop(std::chrono::milliseconds(0));
        Fail(fileName, "読み取りが " + Seconds(child.wait) + "で終わりませんでした");
    } catch (const ECellsStreamCut&) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now());
        const std::optional<int> status =
            process.Stop(std::max(left, std::chrono::milliseconds(1)));
        Fail(fileName, HowItEnded(status, process.TimedOut(), child.wait));
    }
}

}  // namespace scv
