/*
 * Checks a ring of audio frames: what is written comes out once, in order, even when the storage
 * wraps. Write and Read return how many frames they moved, which may be fewer than asked, so
 * callers must go by that count. One thread may write while another reads.
 */
#include "platform/audio/AudioRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(AudioRing, KeepsFramesInOrderAcrossTheWrapAndRefusesOverfill) {
    AudioRing ring(4, 2);
    const float in[] = {1, -1, 2, -2, 3, -3};
    EXPECT_EQ(ring.Write(in, 3), 3u);
    float out[8] = {};
    EXPECT_EQ(ring.Read(out, 2), 2u);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, -1, 2, -2}));
    const float more[] = {4, -4, 5, -5, 6, -6, 7, -7};
    // One of the four frames is still unread, so three fit and the frame 7, -7 is refused.
    EXPECT_EQ(ring.Write(more, 4), 3u);  // room for three
    EXPECT_EQ(ring.Queued(), 4u);
    EXPECT_EQ(ring.Read(out, 8), 4u);
    EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float>{3, -3, 4, -4, 5, -5, 6, -6}));
    EXPECT_EQ(ring.Read(out, 1), 0u);
    EXPECT_EQ(ring.FramesRead(), 6u);
}

TEST(AudioRing, OneWriterAndOneReaderOnTwoThreadsLoseNothing) {
    AudioRing ring(256, 1);
    constexpr int c_total = 200000;
    std::vector<float> got;
    got.reserve(c_total);
    std::thread reader([&] {
        float buffer[100];
        while (got.size() < static_cast<size_t>(c_total)) {
            const size_t n = ring.Read(buffer, 100);
            got.insert(got.end(), buffer, buffer + n);
            if (n == 0) std::this_thread::yield();
        }
    });
    int next = 0;
    while (next < c_total) {
        float chunk[37];
        int count = 0;
        for (; count < 37 && next + count < c_total; ++count) chunk[count] = static_cast<float>(next + count);
        const size_t written = ring.Write(chunk, static_cast<size_t>(count));
        // A write may take part of a chunk. Moving on by the count taken makes the next chunk
        // begin with the first refused value; adding count would lose frames.
        next += static_cast<int>(written);
        if (written == 0) std::this_thread::yield();
    }
    reader.join();
    ASSERT_EQ(got.size(), static_cast<size_t>(c_total));
    for (int i = 0; i < c_total; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], static_cast<float>(i));
}

}  // namespace
}  // namespace platform
