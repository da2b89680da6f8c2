#include "platform/assets/shader_file.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "platform/assets/image.h"

namespace platform {

namespace {

constexpr int MAX_INCLUDE_DEPTH = 8;

bool expand(const std::string& file, std::string& out, std::set<std::string>& seen, int depth, std::string* error) {
    if (depth > MAX_INCLUDE_DEPTH) {
        if (error) *error = "includes nest too deeply at " + file;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(file, bytes)) {
        if (error) *error = "cannot read " + file;
        return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(in, line)) {
        size_t p = line.find_first_not_of(" \t");
        if (p != std::string::npos && line.compare(p, 8, "#include") == 0) {
            size_t q1 = line.find('"', p);
            size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
            if (q2 == std::string::npos) {
                if (error) *error = "malformed include in " + file;
                return false;
            }
            std::string name = line.substr(q1 + 1, q2 - q1 - 1);
            auto beside = (std::filesystem::path(file).parent_path() / name).string();
            std::string target = resolve_shader_path(beside);
            if (target.empty()) target = resolve_shader_path(name);
            if (target.empty()) {
                if (error) *error = "included file " + name + " not found (from " + file + ")";
                return false;
            }
            std::error_code ec;
            std::string key = std::filesystem::weakly_canonical(target, ec).string();
            if (seen.insert(key).second && !expand(target, out, seen, depth + 1, error)) return false;
            continue;
        }
        out += line;
        out += '\n';
    }
    return true;
}

}  // namespace

std::string resolve_shader_path(const std::string& path) {
    std::string f = resolve_resource_path(path);
    if (!f.empty()) return f;
    return resolve_resource_path(path + ".glsl");
}

std::optional<std::string> load_shader_file(const std::string& path, std::string* error) {
    std::string file = resolve_shader_path(path);
    if (file.empty()) {
        if (error) *error = "shader file " + path + " not found";
        return std::nullopt;
    }
    std::string out;
    std::set<std::string> seen;
    std::error_code ec;
    seen.insert(std::filesystem::weakly_canonical(file, ec).string());
    if (!expand(file, out, seen, 0, error)) return std::nullopt;
    return out;
}

}  // namespace platform
