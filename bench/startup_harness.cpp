// Runs start-up benchmark programs in turn and reports, per program, the wall time from fork
// to the first frame and the peak resident set size up to it (each program prints the
// CLOCK_MONOTONIC time of its first frame and its VmHWM then), as JSON lines on stdout.
//
//   startup_harness RUNS PROGRAM...
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

bool runOnce(const char* program, double* startupMs, long* peakKb) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    const long long started = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    long long firstFrame = 0;
    if (std::sscanf(text.c_str(), "%lld %ld", &firstFrame, peakKb) != 2)
        return false;
    *startupMs = static_cast<double>(firstFrame - started) / 1e6;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    for (int run = 0; run < runs; ++run) {
        for (int p = 2; p < argc; ++p) {
            double ms = 0;
            long kb = 0;
            if (!runOnce(argv[p], &ms, &kb)) {
                std::fprintf(stderr, "%s failed\n", argv[p]);
                return 1;
            }
            std::printf("{\"program\": \"%s\", \"run\": %d, \"ms\": %.3f, \"peak_kb\": %ld}\n",
                        argv[p], run, ms, kb);
            std::fflush(stdout);
        }
    }
    return 0;
}
