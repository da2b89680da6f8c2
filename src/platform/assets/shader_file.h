#pragma once
// Shader program files read by resource path. Programs are named without an extension
// ("shaders/outline"); the file is that path or the path with ".glsl" added. Lines of the form
// `#include "other"` pull in another program file (relative to the including one, or a resource
// path), once each, so shared helpers live in one place.
#include <optional>
#include <string>

namespace platform {

// The source with includes expanded, or nullopt (the reason in error) when the file is missing,
// unreadable or includes itself too deeply.
std::optional<std::string> load_shader_file(const std::string& path, std::string* error = nullptr);
// The file a shader path names, or "" when there is none.
std::string resolve_shader_path(const std::string& path);

}  // namespace platform
