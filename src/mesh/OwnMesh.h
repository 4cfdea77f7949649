#pragma once
// How a vertex deformer gets hold of the mesh it moves: the object's own
// instance (other users of the mesh asset stay as they are), held weakly, so a
// mesh that the holder drops or replaces is simply no longer written.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

#include <memory>
#include <string_view>

namespace kelno {

class OwnMesh {
public:
    // The mesh holder of `object` and its own mesh instance; reports and gives
    // nullptr when the object has no holder or the holder no mesh.
    static platform::Mesh* Take(platform::SceneObject& object, std::string_view deformer,
                                platform::Ref<platform::MeshFilter>& meshFilter, std::weak_ptr<platform::Mesh>& mesh);
};

}  // namespace kelno
