#pragma once
// The flat pieces of a frame, gathered before any is drawn: quads, text,
// strips and particle runs, each with the depth and scene order it is drawn
// in (GlFlatDraw sorts and draws them). Batching only: nothing here calls GL.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/gl/Gl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class SceneObject;
struct TextBlock;

struct FlatVertex {
    Vector3 Position;
    Color Tint;
    Vector2 Uv;
};

// One particle as the particle shader reads it: placed in the world, turned and sized.
struct ParticleInstance {
    Vector3 Center;
    Vector3 Right;  // half the edge along the billboard's right
    Vector3 Up;
    Color32 Tint;
};

// The particles of one system, contiguous in FlatList::Particles.
struct ParticleRun {
    GLuint TextureId;  // 0: the round spot
    bool Additive;
    std::size_t First;
    std::size_t Count;
};

// How a range of flat pieces is drawn: each kind of geometry has its own
// program (text reads the font atlas, a picture its texture, a plain piece
// neither), particles theirs.
enum class eFlatKind { Text, Picture, Plain, AlphaParticles, AdditiveParticles };

// A piece of flat geometry with one texture, or a particle run; pieces
// are drawn in order, neighbours of the same kind and texture together.
struct FlatPiece {
    GLuint TextureId;
    float Depth;
    std::uint64_t Order;  // scene order, then kind: what decides between equal depths
    std::size_t FirstIndex;
    std::size_t IndexCount;
    int Run;         // into FlatList::Runs; -1 for geometry
    eFlatKind Kind;  // for geometry
};

// The kinds of world piece in the order one object's pieces of equal depth are drawn.
enum ePieceKind : std::uint64_t { eSprite, eWorldText, eTrail, eLine, eParticles, eUiImage, eUiText };
std::uint64_t OrderOf(const SceneObject& object, ePieceKind kind);

struct FlatList {
    std::vector<FlatVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<FlatPiece> Pieces;
    std::vector<ParticleInstance> Particles;
    std::vector<ParticleRun> Runs;

    // Empties the lists, keeping their capacity.
    void Clear();
    // A quad of one texture; `white` is the texel that stands for none (a plain piece).
    void AddQuad(GLuint texture, GLuint white, float depth, std::uint64_t order, const Vector3 corners[4],
                 const Vector2 uvs[4], const Color& tint);
    // The glyphs of a block, placed by the matrix.
    void AddText(const TextBlock& block, const Matrix4& place, GLuint white, float depth, std::uint64_t order);
};

}  // namespace platform
