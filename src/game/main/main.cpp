#include "game/main/main.h"

namespace vantrel {

Main::Main() : platform::Node("Main") {}
Main::~Main() = default;

void Main::enter_tree() {}

}  // namespace vantrel
