#pragma once
// Text lives with the other graphics.
#include "engine/ui/Graphic.h"
