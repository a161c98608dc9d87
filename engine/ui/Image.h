#pragma once
// Image lives with the other graphics.
#include "engine/ui/Graphic.h"
