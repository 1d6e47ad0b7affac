// Trap record raisers. The first trap wins: with a trap pending every
// raiser changes nothing. All raisers return true so a caller can hand the
// result on as its stop result.
#pragma once

#include <cstdint>

struct core_machine;

bool raise_trap(core_machine* m, uint16_t code, uint8_t bank, uint16_t pc, uint16_t address,
                const char* tag, const char* message);
bool raise_dispatch_miss(core_machine* m, uint8_t bank, uint16_t pc);
bool raise_unresolved_boundary(core_machine* m, const char* context, uint8_t bank, uint16_t pc);
uint32_t trap_kind_of_code(uint16_t code);

// Trap codes. trap_kind_of_code groups them into the kinds that the core
// interface reports (CORE_TRAP_*); codes 7 and 9 are never raised.
inline constexpr uint16_t kTrapDispatchMiss = 1;
inline constexpr uint16_t kTrapUnresolvedBoundary = 2;
inline constexpr uint16_t kTrapStaticIdentityMismatch = 3;
inline constexpr uint16_t kTrapUnknownMapperState = 4;
inline constexpr uint16_t kTrapBadPrgPayload = 5;
inline constexpr uint16_t kTrapPrgDigestMismatch = 6;
inline constexpr uint16_t kTrapNametableRange = 8;  // a mapper range guard
inline constexpr uint16_t kTrapStackDispatchUnsupported = 10;
inline constexpr uint16_t kTrapAddressRange = 11;  // the mapper's other range guards
inline constexpr uint16_t kHighestTrapCode = 11;

// Tags shared by several raisers.
inline constexpr const char* kTagDispatch = "V04/V05/V06";
inline constexpr const char* kTagMapper = "V06/TGROM-MMC3C";
inline constexpr const char* kTagRom = "V01/V06";
