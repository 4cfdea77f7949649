#include "platform/audio/OggPage.h"

#include <array>

namespace platform {

std::uint32_t OggPageChecksum(std::span<const std::uint8_t> page) {
    static const auto s_table = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            table[i] = r;
        }
        return table;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ s_table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

}  // namespace platform
