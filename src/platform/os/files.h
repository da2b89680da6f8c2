#pragma once
// Files as the game needs them: whole-file reads and writes, rename, and the per-user data folder.
// Nothing here throws; a failure comes back as a FileResult carrying the system's own error text.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class FileError {
    None,
    NotFound,      // the file (or a folder on its path) does not exist
    Unreadable,    // it exists but could not be read (permissions, a folder, too large...)
    Garbled,       // it was read but its contents make no sense
    WriteFailed,   // creating or writing the file failed
    RenameFailed,  // moving a file over another failed
};

struct FileResult {
    FileError error = FileError::None;
    // The platform's error text (strerror) or, for garbled contents, what was wrong and on which line.
    std::string message;

    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }

    static FileResult success() { return {}; }
    static FileResult failure(FileError e, std::string text) { return {e, std::move(text)}; }
};

namespace os {

// The system's text for an errno value, e.g. "Not a directory".
std::string error_text(int err);

// A file larger than this is refused by read_text_file unless the caller asks for more.
constexpr size_t DEFAULT_MAX_READ_BYTES = 16u * 1024u * 1024u;

FileResult read_text_file(const std::string& path, std::string* out, size_t max_bytes = DEFAULT_MAX_READ_BYTES);
// Creates or truncates `path` and writes all of `text`, flushed to the disk before it returns. A file
// left half-written by a failure is removed.
FileResult write_text_file(const std::string& path, std::string_view text);
// Moves `from` onto `to`, replacing `to` in one step.
FileResult rename_file(const std::string& from, const std::string& to);
bool file_exists(const std::string& path);
// True for a regular file (not a folder or a device).
bool is_regular_file(const std::string& path);
// Creates the folder and the ones above it where missing (mkdir -p). On failure the message names the
// part that could not be made and why ("/home/ann/.local: Not a directory").
FileResult make_folders(const std::string& path);
// The folder part of a path ("." for a bare name).
std::string parent_folder(const std::string& path);
bool remove_file(const std::string& path);

// The folder name used under the user's data home, which the application sets before first use
// (App::init does, from AppConfig::data_folder_name). A name that could leave the data home (".", "..",
// anything with a '/') is refused; an empty name, the one before any is set, names no folder.
void set_application_folder_name(std::string name);
const std::string& application_folder_name();

// $XDG_DATA_HOME/<app> when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/<app> (the home
// folder from the password database when HOME is unset). The folder is created when missing; when that
// fails the path is still returned and the first write there reports why. An empty string means no home
// could be found at all, or no folder name was set. The environment is read on every call.
std::string user_data_dir();
// A file inside the user data folder (the folder is created when missing); without any home folder, the
// bare name, which lands in the working folder.
std::string user_data_path(std::string_view file_name);

}  // namespace os
}  // namespace platform
