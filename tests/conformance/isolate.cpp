/*
 * Runs one piece of work in a forked child and gathers whatever it writes through a pipe, while
 * the parent reads until the child closes the pipe or the time limit passes. After the loop the
 * parent kills a child that ran out of time, always reaps it, and sorts its wait status into one
 * of the four ends. Exit code 3 is reserved for work that returned false. Only for that end is the
 * reason split off the output at the last mark.
 */
#include "isolate.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace kestrova::conformance {

namespace {

// Separates a failed run's reason from its output (the last mark wins, so output cannot fake it).
constexpr char kReasonMark[] = "\n\x02";

// Loops because a pipe write may take only part of the text. It retries on EINTR and gives up
// without a word on any other error or a zero-byte write.
void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

IsolatedRun RunIsolated(const std::function<bool(const std::function<void(const std::string&)>& write,
                                                 std::string& reason)>& work,
                        unsigned timeoutMs) {
    IsolatedRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.end = IsolatedRun::End::Crashed;
        run.detail = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    // Empties stdio buffers before the fork, so text still buffered in the parent is not copied
    // into the child and written a second time.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        run.end = IsolatedRun::End::Crashed;
        run.detail = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (child == 0) {
        close(fds[0]);
        std::string reason;
        // The work's writes go straight to the pipe with no buffering, so output written before a
        // crash still reaches the parent.
        bool ok = work([&](const std::string& text) { WriteAll(fds[1], text); }, reason);
        if (!ok) WriteAll(fds[1], kReasonMark + reason);
        close(fds[1]);
        // _exit skips atexit handlers and inherited stdio buffers. Code 3 lets the parent tell a
        // false return from a crash or another exit code.
        _exit(ok ? 0 : 3);
    }
    // The parent must drop its own write end, or read would never see end-of-file after the child
    // exits.
    close(fds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    char buffer[65536];
    while (true) {
        // The remaining time is worked out again on each pass, so a 1000 ms limit with 400 ms
        // already spent gives poll 600 ms.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline check above ends the wait
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes is end-of-file: the child closed its end or exited.
        if (n <= 0) break;  // the child closed its end
        run.output.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Only a timed-out child is killed; any other child has already closed the pipe and is reaped
    // below.
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    // The child is reaped in every case, including after SIGKILL, so it does not stay a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        run.end = IsolatedRun::End::TimedOut;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.end = IsolatedRun::End::Finished;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        run.end = IsolatedRun::End::Failed;
    } else {
        run.end = IsolatedRun::End::Crashed;
        run.detail = WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status))
                                         : "exit status " + std::to_string(WEXITSTATUS(status));
    }
    // rfind takes the last mark. For output "hi\n\x02bad" the mark is at 2, so detail becomes
    // "bad" and output becomes "hi".
    size_t mark = run.output.rfind(kReasonMark);
    if (run.end == IsolatedRun::End::Failed && mark != std::string::npos) {
        run.detail = run.output.substr(mark + 2);
        run.output.resize(mark);
    }
    return run;
}

}  // namespace kestrova::conformance
