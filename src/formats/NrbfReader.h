#pragma once
// Reads object graphs one after another from a byte buffer. The bytes come
// from a file anyone may have changed, so no length or count in them is
// trusted: nothing is allocated beyond what the remaining bytes can hold,
// nesting is bounded and every read is checked against the end.
#include "platform/core/Result.h"
#include "formats/NrbfGraph.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kelno::formats::nrbf {

class NrbfReader {
public:
    static constexpr int c_maxNesting = 64;

    explicit NrbfReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    // Decodes the graph that starts at the read position, through its end
    // record. A failure says what and where, and leaves the read position
    // where the fault was found.
    platform::Result<Graph> ReadGraph();
    // The same; on a failure `partial` holds every object that decoded whole
    // before the fault (references to the rest left dangling), for a reader
    // that can make use of part of a damaged graph.
    platform::Result<Graph> ReadGraph(Graph& partial);

    size_t Position() const { return m_position; }
    bool AtEnd() const { return m_position >= m_bytes.size(); }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};

}  // namespace kelno::formats::nrbf
