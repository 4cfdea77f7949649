/*
 * Looks up an object's mesh for a deformer and fills both of the caller's references. On failure
 * mesh is emptied, while meshFilter still refers to the filter if the object has one.
 */
#include "mesh/OwnMesh.h"

#include "platform/core/Log.h"

namespace kelno {

platform::Mesh* OwnMesh::Take(platform::SceneObject& object, std::string_view deformer,
                              platform::Ref<platform::MeshFilter>& meshFilter, std::weak_ptr<platform::Mesh>& mesh) {
    platform::MeshFilter* filter = object.GetComponent<platform::MeshFilter>();
    meshFilter = filter;
    platform::Mesh* own = filter ? filter->GetMesh() : nullptr;
    if (!own) {
        platform::Log::Error("'{}': {} finds no mesh to deform; it does nothing", object.Name(), deformer);
        mesh.reset();
        return nullptr;
    }
    mesh = filter->SharedMesh();
    return own;
}

}  // namespace kelno
