// Snapshot blobs: a 148-byte header that binds the machine-state payload to
// one ROM and one core build, then the payload itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct core_machine;

inline constexpr uint64_t kSnapshotHeaderBytes = 148;
inline constexpr uint32_t kSnapshotVersion = 1;
inline constexpr char kSnapshotMagic[8] = {'K', 'V', 'X', 'V', '0', '9', 'S', '1'};

// Header offsets.
inline constexpr std::size_t kSnapshotVersionAt = 8;
inline constexpr std::size_t kSnapshotRomFileDigestAt = 12;
inline constexpr std::size_t kSnapshotRomIdentityAt = 44;
inline constexpr std::size_t kSnapshotCoreIdentityAt = 76;
inline constexpr std::size_t kSnapshotPayloadLengthAt = 108;
inline constexpr std::size_t kSnapshotPayloadDigestAt = 116;

// The core build's identity: its name, a revision digest (the SHA-256 of
// "KVX Static Core v1.0 snapshot payload 1"; give it a new text whenever the
// payload's meaning changes, which retires every earlier blob), and a
// feature flag.
inline constexpr char kCoreIdentityText[] =
    "KVX Static Core v1.0|revision_sha256=21fdba462bd45aa1ba955b76d7f0e4a298a473f6b99b7dbad5c3b60fa72b7ec6"
    "|cycle_stepped_bus=1";
static_assert(sizeof kCoreIdentityText - 1 == 121);

// The blob of the machine's current state, or an empty sequence for a null,
// unattached or running machine. Changes nothing in the machine; building
// the blob may throw the allocation exception.
std::vector<uint8_t> build_snapshot(const core_machine* m);
