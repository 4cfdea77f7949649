#include "platform/render/gl/GlMeshPass.h"

#include "platform/core/Scene.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlShaders.h"

#include <algorithm>

namespace platform {

struct GlMeshPass::GpuMesh {
    std::weak_ptr<Mesh> Source;
    std::uint64_t Version = ~std::uint64_t(0);
    GLuint Vao = 0;
    GLuint Buffers[5] = {};  // positions, normals, uv, colours, indices
    GLsizei IndexCount = 0;
    GLenum IndexType = GL_UNSIGNED_SHORT;
    bool HasNormals = false, HasUv = false, HasColors = false;

    ~GpuMesh() {
        glDeleteBuffers(5, Buffers);
        glDeleteVertexArrays(1, &Vao);
    }
};

GlMeshPass::GlMeshPass() { glGenBuffers(1, &m_instanceBuffer); }

GlMeshPass::~GlMeshPass() {
    m_meshes.clear();
    glDeleteBuffers(1, &m_instanceBuffer);
}

void GlMeshPass::Clear() { m_batcher.Clear(); }

void GlMeshPass::Collect(const RenderWorld& world, const CameraMatrices& camera, GlResources& resources,
                         RenderStats& stats) {
    static const Material c_default;
    const Frustum frustum(camera.ViewProjection);
    const Mesh* kept = nullptr;
    // Room for every mesh of the world at once: the camera reveals more of them as it goes.
    m_batcher.Reserve(world.Meshes().size());
    for (const auto& entry : world.Meshes()) {
        const MeshRenderer& renderer = *entry.Item;
        if (!renderer.Enabled() || !entry.With || !entry.Object().ActiveInHierarchy()) continue;
        const std::shared_ptr<Mesh>& mesh = entry.With->SharedMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const Material& material = renderer.SharedMaterial() ? *renderer.SharedMaterial() : c_default;
        const Transform& transform = entry.Object().GetTransform();
        InstanceData instance;
        instance.Model = transform.LocalToWorld();
        // Out of view: the cost of a long track is this test, not its drawing.
        if (!frustum.Touches(instance.Model, mesh->GetBounds())) {
            ++stats.MeshesCulled;
            continue;
        }
        instance.Tint = material.DrawTint();
        instance.Emission = material.DrawEmission();
        const BatchKey key{mesh.get(), material.MainTexture().get(), instance.Tint.a < 0.999f, material.DrawVertexLit(),
                           glm::determinant(glm::mat3(instance.Model)) < 0.0f};
        // Kept alive for the frame; neighbours mostly share theirs, which skips the lookup.
        if (mesh.get() != kept) {
            if (std::none_of(m_frameMeshes.begin(), m_frameMeshes.end(),
                             [&mesh](const std::shared_ptr<Mesh>& held) { return held == mesh; }))
                m_frameMeshes.push_back(mesh);
            kept = mesh.get();
        }
        if (material.MainTexture()) resources.TextureFor(material.MainTexture());
        const float depth = (camera.View * Vector4(Vector3(instance.Model[3]), 1.0f)).z;
        m_batcher.Add(key, instance, depth);
    }
    m_batcher.Build();
}

void GlMeshPass::Draw(const CameraMatrices& camera, GlResources& resources, RenderStats& stats) {
    const auto& batches = m_batcher.Batches();
    stats.MeshElements = static_cast<int>(m_batcher.ElementCount());
    stats.Lights = static_cast<int>(resources.LightCount());
    if (batches.empty()) {
        m_frameMeshes.clear();
        return;
    }

    std::vector<GpuInstance>& packed = m_packed;
    packed.clear();
    for (const InstanceData& instance : m_batcher.Instances()) packed.push_back(Pack(instance));
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(GpuInstance)), packed.data(),
                 GL_STREAM_DRAW);

    const GlLitProgram* bound = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    const auto stride = static_cast<GLsizei>(sizeof(GpuInstance));
    for (const DrawBatch& batch : batches) {
        auto found = std::find_if(m_frameMeshes.begin(), m_frameMeshes.end(),
                                  [&batch](const std::shared_ptr<Mesh>& held) { return held.get() == batch.Key.MeshKey; });
        if (found == m_frameMeshes.end()) continue;
        GpuMesh* gpu = Upload(*found);
        if (!gpu || gpu->IndexCount == 0) continue;
        if (batch.Key.Transparent) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glBindTexture(GL_TEXTURE_2D, resources.UploadedTexture(batch.Key.TextureKey));
        glFrontFace(batch.Key.Mirrored ? GL_CCW : GL_CW);
        const GlLitVariant variant{batch.Key.VertexLit, batch.Key.TextureKey != nullptr, gpu->HasColors};
        GlLitProgram& program = resources.LitProgram(variant);
        if (&program != bound) {
            resources.UseLit(program, camera);
            bound = &program;
        }
        glBindVertexArray(gpu->Vao);
        // Attributes a mesh lacks read these constants (context state, not the vertex array's).
        if (!gpu->HasNormals) glVertexAttrib3f(shaders::eNormal, 0.0f, 0.0f, 0.0f);
        if (!gpu->HasUv) glVertexAttrib2f(shaders::eUv, 0.5f, 0.5f);
        if (!gpu->HasColors) glVertexAttrib4f(shaders::eColor, 1.0f, 1.0f, 1.0f, 1.0f);
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        PointAtInstances(batch.First * sizeof(GpuInstance), stride);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->IndexCount, gpu->IndexType, nullptr,
                                static_cast<GLsizei>(batch.Count));
        ++stats.DrawCalls;
        ++stats.MeshBatches;
    }
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    m_frameMeshes.clear();
}

GlMeshPass::GpuMesh* GlMeshPass::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto& slot = m_meshes[mesh.get()];
    // The same address may now hold another mesh: the old one died and memory was reused.
    if (!slot || slot->Source.lock() != mesh) {
        slot = std::make_unique<GpuMesh>();
        slot->Source = mesh;
        glGenVertexArrays(1, &slot->Vao);
        glGenBuffers(5, slot->Buffers);
    }
    GpuMesh& gpu = *slot;
    if (gpu.Version == mesh->Version()) return &gpu;
    gpu.Version = mesh->Version();
    const std::size_t count = mesh->VertexCount();
    gpu.HasNormals = mesh->Normals().size() == count;
    gpu.HasUv = mesh->Uv().size() == count;
    gpu.HasColors = mesh->Colors32().size() == count;

    glBindVertexArray(gpu.Vao);
    auto attribute = [](GLuint buffer, GLuint location, GLint size, GLenum type, GLboolean normalized, const void* data,
                        std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalized, 0, nullptr);
    };
    attribute(gpu.Buffers[0], shaders::ePosition, 3, GL_FLOAT, GL_FALSE, mesh->Vertices().data(),
              count * sizeof(Vector3));
    if (gpu.HasNormals)
        attribute(gpu.Buffers[1], shaders::eNormal, 3, GL_FLOAT, GL_FALSE, mesh->Normals().data(),
                  count * sizeof(Vector3));
    else
        glDisableVertexAttribArray(shaders::eNormal);
    if (gpu.HasUv)
        attribute(gpu.Buffers[2], shaders::eUv, 2, GL_FLOAT, GL_FALSE, mesh->Uv().data(), count * sizeof(Vector2));
    else
        glDisableVertexAttribArray(shaders::eUv);
    if (gpu.HasColors)
        attribute(gpu.Buffers[3], shaders::eColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, mesh->Colors32().data(),
                  count * sizeof(Color32));
    else
        glDisableVertexAttribArray(shaders::eColor);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Buffers[4]);
    const auto& triangles = mesh->Triangles();
    gpu.IndexCount = static_cast<GLsizei>(triangles.size());
    if (mesh->IndexFormat() == eIndexFormat::UInt16) {
        m_narrowIndices.assign(triangles.begin(), triangles.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_narrowIndices.size() * 2),
                     m_narrowIndices.data(), GL_STATIC_DRAW);
        gpu.IndexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * 4), triangles.data(),
                     GL_STATIC_DRAW);
        gpu.IndexType = GL_UNSIGNED_INT;
    }

    // The instance columns come from the shared instance buffer; each batch points them at its own range.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(shaders::eModel + c);
        glVertexAttribDivisor(shaders::eModel + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(shaders::eNormalMatrix + c);
        glVertexAttribDivisor(shaders::eNormalMatrix + c, 1);
    }
    for (GLuint location : {static_cast<GLuint>(shaders::eTint), static_cast<GLuint>(shaders::eEmission)}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return &gpu;
}

void GlMeshPass::UploadAhead(const RenderWorld& world) {
    const Mesh* last = nullptr;
    for (const auto& entry : world.Meshes()) {
        if (!entry.With) continue;
        const std::shared_ptr<Mesh>& mesh = entry.With->SharedMesh();
        if (!mesh || mesh.get() == last || mesh->Triangles().empty()) continue;
        last = mesh.get();
        Upload(mesh);
    }
    glBindVertexArray(0);
}

void GlMeshPass::Sweep() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();)
        it = it->second->Source.expired() ? m_meshes.erase(it) : std::next(it);
}

}  // namespace platform
