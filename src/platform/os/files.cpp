/*
 * Reads and writes whole files through POSIX calls and finds the per-user data folder. A failing
 * call's errno is copied before a further call can change it, then returned with its text in a
 * FileResult. The data folder is built from one process-wide name: until
 * set_application_folder_name stores one, user_data_dir returns an empty string and user_data_path
 * falls back to the bare file name. Once it is set, they join the data home and the name, and
 * make_folders creates what is missing.
 */
#include "platform/os/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::os {

namespace {

// Built on the first call, so it is usable even from code that runs before main.
std::string& folder_name() {
    static std::string name;
    return name;
}

// ENOTDIR means a part of the path is a plain file, so nothing can exist below it: that counts as
// missing. A refusal such as EACCES gives Unreadable.
FileError read_error_kind(int err) {
    return err == ENOENT || err == ENOTDIR ? FileError::NotFound : FileError::Unreadable;
}

// Retries writes cut short by a signal or by a partial write.
bool write_all(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno stays as write set it; write_text_file reads it straight after.
            return false;
        }
        // If 4 of 10 bytes were taken, the next call starts at byte 4 with 6 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The passwd strings live in buf, so the folder is copied into the returned string before buf
    // goes away.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// Trailing slashes of the base are dropped first: "/data//" and "app" give "/data/app".
std::string join(std::string base, std::string_view name) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base += '/';
    base += name;
    return base;
}

}  // namespace

std::string error_text(int err) {
    char buf[256] = {0};
    // The GNU variant returns its text, which may be a static string rather than buf.
    const char* text = strerror_r(err, buf, sizeof buf);
    return text ? std::string(text) : std::string("error ") + std::to_string(err);
}

FileResult read_text_file(const std::string& path, std::string* out, size_t max_bytes) {
    // Cleared before the open and filled only after the last read, so a failure leaves it empty
    // and never partly filled. With a null `out` the file is still read to its end, which tests
    // that it can be read.
    if (out) out->clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        return FileResult::failure(read_error_kind(err), error_text(err));
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return FileResult::failure(FileError::Unreadable, error_text(err));
        }
        if (n == 0) break;
        // Counts the bytes really read and checks before appending, so data never outgrows the
        // limit. With a limit of 10, 8 bytes held and 3 more read make 11 and fail; exactly 10
        // pass.
        if (data.size() + static_cast<size_t>(n) > max_bytes) {
            ::close(fd);
            return FileResult::failure(FileError::Unreadable, error_text(EFBIG));
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (out) *out = std::move(data);
    return FileResult::success();
}

FileResult write_text_file(const std::string& path, std::string_view text) {
    // O_TRUNC empties an existing file at once, so its old contents are gone even when a later
    // step fails.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        return FileResult::failure(FileError::WriteFailed, error_text(err));
    }
    // Holds the first failure: the sync is skipped after a failed write, and a close error never
    // replaces an earlier one. EINVAL and EROFS from fsync mean the target does not support
    // syncing, which is not a lost write.
    int err = 0;
    if (!write_all(fd, text)) err = errno;
    // Data must be on the disk before a rename makes it the real file, or a crash could leave it empty.
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0) {
        ::unlink(path.c_str());
        return FileResult::failure(FileError::WriteFailed, error_text(err));
    }
    return FileResult::success();
}

FileResult rename_file(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        int err = errno;
        return FileResult::failure(FileError::RenameFailed, error_text(err));
    }
    return FileResult::success();
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// Makes each prefix that ends at a slash or at the end of the path: "/a/b" makes "/a", then
// "/a/b". Starting at 1 keeps a leading slash from giving an empty prefix.
FileResult make_folders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        int err = errno;
        if (err == EEXIST) {
            // Something is there already: fine when it is a folder.
            struct stat st {};
            if (::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            // EEXIST would only say that the name is taken; ENOTDIR tells the user why the path
            // cannot go on.
            err = ENOTDIR;
        }
        return FileResult::failure(FileError::WriteFailed, part + ": " + error_text(err));
    }
    return FileResult::success();
}

// Works on the text alone and never looks at the disk: "/a/b" gives "/a", "/a" gives "/", and "a/"
// gives "a".
std::string parent_folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void set_application_folder_name(std::string name) {
    // A name that could climb out of the data home is refused; an empty one names no folder.
    if (name == "." || name == ".." || name.find('/') != std::string::npos) return;
    folder_name() = std::move(name);
}

const std::string& application_folder_name() { return folder_name(); }

std::string user_data_dir() {
    if (folder_name().empty()) return {};
    std::string base;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home = home_folder();
        if (home.empty()) return {};
        base = join(home, ".local/share");
    }
    std::string dir = join(base, folder_name());
    // A failure is left for the first write in the folder to report.
    make_folders(dir);
    return dir;
}

std::string user_data_path(std::string_view file_name) {
    std::string dir = user_data_dir();
    if (dir.empty()) return std::string(file_name);
    return join(dir, file_name);
}

}  // namespace platform::os
