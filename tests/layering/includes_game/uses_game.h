#pragma once
// A platform-side file that reaches into the game: the layering check must refuse this folder.
#include <string>
  #  include "game/fighter/fighter.h"
