#pragma once
// The Ogg page checksum, shared by what reads Ogg pages and what writes them:
// CRC-32 with polynomial 0x04C11DB7, not reflected, starting from 0, taken over
// the whole page with the checksum's own four bytes (22 to 25) counted as zeros.
#include <cstdint>
#include <span>

namespace platform {

std::uint32_t OggPageChecksum(std::span<const std::uint8_t> page);

}  // namespace platform
