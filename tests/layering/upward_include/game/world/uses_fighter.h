#pragma once
// Made to break the layer rule: the arena stands below the fighter and may not include it.
#include "game/fighter/fighter.h"
