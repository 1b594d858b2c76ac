#pragma once

// The engine's controls header, reached through wiring.h, uses the rectangle type whole.
#include "engine/ui/rect_transform.h"

#include "common/wiring.h"
