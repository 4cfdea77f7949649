#pragma once
// The latest stretch of a song's mono samples at its own rate, as a pass over
// the song in blocks holds it: samples are appended at the end and forgotten
// from the start once no stage needs them, and are found by their index in
// the whole song, so every stage reads the song as if it were held whole.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace kelno::analysis {

class MonoWindow {
public:
    void Append(const float* samples, std::size_t count) { m_samples.insert(m_samples.end(), samples, samples + count); }
    // The song's index of the first sample held, and one past the last.
    std::size_t Begin() const { return m_begin; }
    std::size_t End() const { return m_begin + m_samples.size(); }
    // The samples from song index `at` (Begin() <= at <= End()) on.
    const float* From(std::size_t at) const { return m_samples.data() + (at - m_begin); }
    // Drops the samples before song index `at`. The rest moves down only once
    // the dropped part outweighs it, so the cost stays linear in the song.
    void Forget(std::size_t at) {
        m_forgotten = std::min(std::max(m_forgotten, at), End());
        const std::size_t dead = m_forgotten - m_begin;
        if (dead < m_samples.size() - dead) return;
        m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(dead));
        m_begin = m_forgotten;
    }

private:
    std::vector<float> m_samples;
    std::size_t m_begin = 0;
    std::size_t m_forgotten = 0;
};

}  // namespace kelno::analysis
