#pragma once
// Allowed: the fighter stands on the arena.
#include "game/world/arena_layout.h"
