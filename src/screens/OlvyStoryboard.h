#pragma once

#include "app/Scenes.h"

namespace olvy {

// Registers the scenes of this layer, their segues, the cell interface files and the
// initial scene (the intro inside the navigation stack) in the storyboard "Storyboard".
// Safe to call more than once.
void registerStoryboard();

} // namespace olvy
