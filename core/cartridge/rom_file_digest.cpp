// The sealed dump's digest through the core interface.
#include "cartridge/rom_profile.h"
#include "core_interface.h"

extern "C" const uint8_t* core_rom_file_digest(void) { return kRomFileDigest; }
