#pragma once
// The vantrel_relay program run as a child process on loopback (any free port), for the tests and
// the benchmark: started, asked for its resident memory and processor time, and stopped.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace relay_process {

struct RelayProcess {
    pid_t pid = -1;
    uint16_t port = 0;

    ~RelayProcess() { stop(); }

    // Starts it and reads the port from its first line; false when it did not start.
    bool start() {
        int out[2];
        if (::pipe(out) != 0) return false;
        pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            // VANTREL_RELAY_UNDER_TEST names another build of the program (to compare two builds under
            // one load generator); the one built beside this program otherwise.
            const char* exe = std::getenv("VANTREL_RELAY_UNDER_TEST");
            if (!exe || !*exe) exe = VANTREL_RELAY_EXE;
            ::execl(exe, "vantrel_relay", "--port", "0", "--bind", "127.0.0.1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* text = ::fdopen(out[0], "r");
        char line[256] = {};
        unsigned p = 0;
        const bool ok = std::fgets(line, sizeof line, text) &&
                        std::sscanf(line, "vantrel_relay: listening on 127.0.0.1 port %u", &p) == 1;
        std::fclose(text);
        port = static_cast<uint16_t>(p);
        return ok;
    }
    // SIGTERM, then the exit status as waitpid gives it (-1 when it was not running).
    int stop() {
        if (pid <= 0) return -1;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    // Resident memory, KiB.
    long rss_kib() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
        return 0;
    }
    // User and system time, seconds.
    double cpu_seconds() const {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::strtol(f.c_str(), nullptr, 10);
            if (i == 15) stime = std::strtol(f.c_str(), nullptr, 10);
        }
        return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
    }
};

// Runs it with these arguments and returns its exit code (for command lines it refuses).
inline int exit_code_for(const char* a, const char* b) {
    const pid_t p = ::fork();
    if (p == 0) {
        ::execl(VANTREL_RELAY_EXE, "vantrel_relay", a, b, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace relay_process
