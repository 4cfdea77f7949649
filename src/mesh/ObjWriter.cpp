/*
 * Formats each added mesh into a text buffer and passes it to the stream one object at a time, so
 * memory holds the text of one mesh rather than of the whole file. WriteFile wraps Write with the
 * opening and closing checks.
 */
#include "mesh/ObjWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kelno {
namespace {

// z mirrored; adding 0 turns every -0 into 0, which reads better in the file.
platform::Vector3 Mirrored(const platform::Vector3& v) { return {v.x + 0.0f, v.y + 0.0f, -v.z + 0.0f}; }

}  // namespace

// The mesh is shared, not copied, and read only in Write, so changes made in between appear in the
// output. It must not be null.
void ObjWriter::Add(std::string name, std::shared_ptr<const platform::Mesh> mesh) {
    m_parts.push_back({std::move(name), std::move(mesh)});
}

void ObjWriter::Write(std::ostream& out) const {
    fmt::memory_buffer text;
    auto to = std::back_inserter(text);
    fmt::format_to(to, "# kelno mesh, {} object(s)\n", m_parts.size());
    // OBJ indices count from 1 across the whole file.
    std::size_t first = 1;
    for (const Part& part : m_parts) {
        const platform::Mesh& mesh = *part.Mesh;
        const bool uv = !mesh.Uv().empty();
        const bool normals = !mesh.Normals().empty();
        fmt::format_to(to, "o {}\n", part.Name);
        for (const platform::Vector3& p : mesh.Vertices()) {
            const platform::Vector3 m = Mirrored(p);
            fmt::format_to(to, "v {} {} {}\n", m.x, m.y, m.z);
        }
        for (const platform::Vector2& t : mesh.Uv()) fmt::format_to(to, "vt {} {}\n", t.x, t.y);
        for (const platform::Vector3& n : mesh.Normals()) {
            const platform::Vector3 m = Mirrored(n);
            fmt::format_to(to, "vn {} {} {}\n", m.x, m.y, m.z);
        }
        const auto corner = [&](std::uint32_t index) {
            const std::size_t i = first + index;
            if (uv && normals) return fmt::format_to(to, " {0}/{0}/{0}", i);
            if (uv) return fmt::format_to(to, " {0}/{0}", i);
            if (normals) return fmt::format_to(to, " {0}//{0}", i);
            return fmt::format_to(to, " {}", i);
        };
        const std::vector<std::uint32_t>& t = mesh.Triangles();
        // One or two leftover indices that make no full triangle are ignored.
        for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
            fmt::format_to(to, "f");
            corner(t[k]);
            // The last two corners are swapped to undo the flip caused by mirroring z: 0, 1, 2 is
            // written as 1, 3, 2 in the first object.
            corner(t[k + 2]);
            corner(t[k + 1]);
            fmt::format_to(to, "\n");
        }
        // After a first object with 4 vertices this is 5, so index 0 of the next object names the
        // fifth position.
        first += mesh.VertexCount();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }
    // Writes the header line when there are no parts; otherwise the buffer is already empty.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

platform::Result<void> ObjWriter::WriteFile(const std::string& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return platform::Fail(fmt::format("Cannot write '{}': {}", path, std::strerror(errno)));
    Write(file);
    // Closing flushes buffered data, so a full disk may show only here; the stream is tested
    // afterwards.
    file.close();
    if (!file) return platform::Fail(fmt::format("Writing '{}' failed", path));
    return {};
}

}  // namespace kelno
