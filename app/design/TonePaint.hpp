#pragma once

#include "app/format/InspectorText.hpp"
#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

// The colour of a text tone in the environment it is drawn in.
palvenor::Paint tonePaint(TextTone tone);

}
