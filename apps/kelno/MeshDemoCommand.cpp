// `kelno mesh-demo [--obj FILE]`: builds the mesh showcase (a ring swept along
// a turning path and capped, beside a framed quad) and writes it as a
// Wavefront OBJ file to look at in any model viewer.
#include "Commands.h"

#include "mesh/MeshDemo.h"
#include "mesh/ObjWriter.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"

#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

struct MeshDemoOptions {
    std::string ObjPath = "mesh-demo.obj";
};

int RunMeshDemo(const MeshDemoOptions& options) {
    // Opened before the build, so errors logged while building or writing are held and can be
    // printed below with the command's prefix.
    platform::ScopedLogCapture capture;
    platform::Scene scene;
    kelno::MeshDemoObjects demo = kelno::MeshDemo::Build(scene);

    kelno::ObjWriter writer;
    std::size_t vertices = 0, triangles = 0;
    for (platform::SceneObject* object : {&demo.Tube, &demo.Frame}) {
        std::shared_ptr<const platform::Mesh> mesh = object->GetComponent<platform::MeshFilter>()->SharedMesh();
        // The counts are read before the mesh pointer is moved into the writer; after the move it
        // is null.
        vertices += mesh->VertexCount();
        triangles += mesh->TriangleCount();
        writer.Add(object->Name(), std::move(mesh));
    }
    const platform::Result<void> written = writer.WriteFile(options.ObjPath);

    // Logged errors are shown but do not change the exit code; only a failed write makes it 1.
    for (const auto& line : capture.Sink().Texts(platform::eLogLevel::Error))
        std::cerr << "kelno mesh-demo: " << line << "\n";
    if (!written) {
        std::cerr << "kelno mesh-demo: " << written.Error() << "\n";
        return 1;
    }
    // The fixed "2 objects" matches the list the loop above runs over, so the two must change
    // together.
    std::cout << fmt::format("wrote {}: 2 objects, {} vertices, {} triangles\n", options.ObjPath, vertices, triangles);
    return 0;
}

}  // namespace

void AddMeshDemoCommand(CLI::App& app, CommandRunner& runner) {
    // Shared with the callback and the runner, because the fields are filled and read after this
    // function has returned.
    auto options = std::make_shared<MeshDemoOptions>();
    CLI::App* command = app.add_subcommand(
        "mesh-demo",
        "Sweep a ring along a turning path, cap both ends, add a framed quad, and write the result as a Wavefront "
        "OBJ file (positions, texture coordinates, normals, faces). It writes the file only and opens no window; "
        "`kelno render-demo` draws meshes like these");
    // capture_default_str copies the field's present value into the help text, so the default has
    // to be in place before this call.
    command->add_option("--obj", options->ObjPath, "The OBJ file to write")->capture_default_str();
    command->callback([options, &runner] { runner = [options] { return RunMeshDemo(*options); }; });
}
