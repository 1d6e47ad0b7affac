// A sound sink that plays in real time, for the Windows sound tests: it
// makes a FIFO for ALSA's file plugin to write into, runs the test command,
// and while it runs reads the FIFO at exactly 48,000 frames (mono, signed
// 16-bit) a second, as a sound card would. Every frame due is appended to
// the record file: what the FIFO held, or zero when it held nothing then
// (the card would have played silence). So a late writer shows in the
// record as a run of zeros at the time it was late.
//
//   kvx_paced_sink <fifo> <record> <command> [args...]
//
// Exits with the command's exit code.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kRate = 48000;
constexpr int kFrameBytes = 2;
constexpr long kTickNs = 1000000;  // reads once a millisecond
// The FIFO's own buffer, small so that the writer cannot run far ahead of
// the card: two pages (about 85 ms). Not one: a pipe takes a write into a
// page only once the reader has emptied it, so with one page the card would
// find it empty each time until the writer woke.
constexpr int kPipeBytes = 8192;

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <fifo> <record> <command> [args...]\n", argv[0]);
        return 2;
    }
    const char* fifo_path = argv[1];
    const char* record_path = argv[2];
    unlink(fifo_path);
    if (mkfifo(fifo_path, 0600) != 0) {
        std::fprintf(stderr, "%s: cannot make the FIFO %s: %s\n", argv[0], fifo_path, std::strerror(errno));
        return 2;
    }
    // Non-blocking: the open needs no writer yet, and a read never waits.
    const int fifo = open(fifo_path, O_RDONLY | O_NONBLOCK);
    const int record = open(record_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fifo < 0 || record < 0) {
        std::fprintf(stderr, "%s: cannot open %s or %s: %s\n", argv[0], fifo_path, record_path, std::strerror(errno));
        return 2;
    }
    fcntl(fifo, F_SETPIPE_SZ, kPipeBytes);

    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        close(fifo);
        close(record);
        // The player is a whole Wine process whose sound threads keep an
        // ordinary priority; ahead of the machine's other work where the
        // system allows it, as a sound system's own threads are.
        setpriority(PRIO_PROCESS, 0, -10);
        execvp(argv[3], argv + 3);
        std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[3], std::strerror(errno));
        _exit(127);
    }

    // A card never comes late: where the system allows it, this reader runs
    // ahead of every ordinary process (it needs little time, once a
    // millisecond), so a busy machine does not make it see gaps that are its
    // own.
    sched_param priority{};
    priority.sched_priority = 10;
    if (sched_setscheduler(0, SCHED_FIFO, &priority) != 0)
        std::fprintf(stderr, "%s: no real-time priority (%s): a busy machine may show gaps of its own\n", argv[0],
                     std::strerror(errno));

    std::vector<uint8_t> buffer;
    uint8_t carry = 0;  // the first byte of a frame whose second has not come
    bool carrying = false;
    const int64_t start = Now();
    int64_t frames_done = 0;
    int64_t next_tick = start;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        next_tick += kTickNs;
        const timespec due{time_t(next_tick / 1000000000), long(next_tick % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
        const int64_t frames_due = (Now() - start) * kRate / 1000000000;
        const size_t frames = size_t(frames_due - frames_done);
        if (frames == 0) continue;
        buffer.assign(frames * kFrameBytes, 0);
        size_t have = 0;
        if (carrying) buffer[have++] = carry;
        while (have < buffer.size()) {
            const ssize_t n = read(fifo, buffer.data() + have, buffer.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // empty (EAGAIN), or no writer (0)
            have += size_t(n);
        }
        carrying = have % kFrameBytes != 0;
        if (carrying) {
            carry = buffer[have - 1];
            buffer[have - 1] = 0;
        }
        if (!WriteAll(record, buffer.data(), buffer.size())) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], record_path, std::strerror(errno));
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            return 2;
        }
        frames_done = frames_due;
    }
    close(fifo);
    close(record);
    unlink(fifo_path);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
