// The platform library: engine services the game stands on. Each layer lives in its own folder.
namespace platform {
const char* platform_library_name() { return "platform"; }
}  // namespace platform
