// The one iNES header the core accepts, as the core interface publishes it.
#pragma once

#include <cstdint>

#include "core_interface.h"

static constexpr const uint8_t (&kExactInesHeader)[CORE_INES_HEADER_BYTES] = CORE_INES_HEADER;
