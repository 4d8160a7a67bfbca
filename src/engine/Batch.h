#pragma once
// The batching renderer: everything on screen goes through it as textured,
// vertex-coloured triangles (or lines). Consecutive submissions that share a draw
// state (material, texture, blend, depth use, scissor, primitive) become one draw call.
// A pass (Begin .. Flush/End) uploads its vertices once and then issues its draw
// calls; material parameters are read when the pass flushes.
//
// How a layer above (the UI toolkit) draws its quads:
//
//     Batch& b = Batch::Shared();
//     b.BeginScreen(target, viewport);        // pixels, origin top-left, y down
//     DrawState s;                             // Alpha blend, default material
//     s.material = uiMaterial.get();           // e.g. Material::Create("UI/Default")
//     s.texture = atlas.get();
//     s.scissor = true; s.scissorRect = {x, y, w, h};   // same pixel space, top-left
//     Vertex* v = b.AddQuad(s);                // 4 vertices, corner order free
//     v[0] = {x0, y0, 0, u0, v0, colour}; ...  // two triangles: 0-1-2 and 0-2-3
//     b.End();                                 // flushes
//
// Colours are packed RGBA8 (Color::ToRGBA8 / PackRGBA). Texture coordinates have v = 0
// at the bottom row of the texture. Per-frame use allocates nothing once the buffers
// have grown to the frame's size.
//
// Pictures of different sources in one call: a material whose shader samples by
// source ("//! sources N", see Shader.h) draws up to N textures in one draw call.
// The batch binds them to units 0..N-1 and writes each vertex's unit into
// Vertex::source itself (callers leave it alone), so submissions whose only
// difference is the texture merge even when they interleave in draw order. Each
// texture keeps its own sampling and edges: nothing bleeds between sources.
//
// Through such a shader small point-sampled sheets are drawn from the runtime atlas
// (Atlas.h), so many sheets take one texture unit: the batch packs a sheet on its
// first draw and gives its vertices the sheet's place in the page. Callers' texture
// coordinates stay the sheet's own; the shader picks the texel of the sheet they
// name (clamped to the sheet, as its own texture clamps at its edges) and fetches it
// from the page, so the picture is texel for texel the one drawn from the sheet.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Atlas.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/RenderTarget.h"
#include "engine/Texture.h"

namespace engine {

struct Vertex {
    float x, y, z;
    float u, v;
    std::uint32_t color;
    std::uint32_t source = 0;  // the texture unit; written by the batch
    // Where the vertex's sheet sits in an atlas page: x, y of its first texel, width,
    // height (width 0: the unit's texture is the sheet itself); written by the batch.
    std::uint16_t sheet[4] = {0, 0, 0, 0};
};

enum class Primitive : std::uint8_t { Triangles, Lines };

// Why a draw call begins where it does: the first of a pass (Begin, or a flush from
// outside), or what differs from the submission before it.
enum class BatchBreak : std::uint8_t {
    Pass,
    Material,
    Blend,
    Depth,
    Scissor,
    Primitive,
    Sources,  // the shader samples no more textures in one call
    Full,     // the vertex buffer of one flush is full
};
const char* BatchBreakName(BatchBreak b);

struct DrawState {
    const Material* material = nullptr;  // null: the built-in "Unlit/Transparent"
    const Texture* texture = nullptr;    // null: the material's main texture, else white
    BlendMode blend = BlendMode::Alpha;
    bool depthTest = false;
    bool depthWrite = false;
    bool scissor = false;
    RectInt scissorRect;  // in the pixel space of Begin/BeginScreen
    Primitive primitive = Primitive::Triangles;
};

// One draw call as the batch made it, for finding what splits batches.
struct DrawCallRecord {
    const Material* material = nullptr;
    const Texture* texture = nullptr;  // the first of its sources
    int textureCount = 0;
    BlendMode blend = BlendMode::Alpha;
    bool scissor = false;
    RectInt scissorRect;
    Primitive primitive = Primitive::Triangles;
    std::size_t indexCount = 0;
    int pass = 0;  // Begin calls since the log was set
    BatchBreak why = BatchBreak::Pass;
};

class Batch {
  public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // The batch of the current graphics context.
    static Batch& Shared();

    // Starts drawing into target (null: the window) inside viewport (GL pixels of the
    // target, origin bottom-left) through viewProjection. Scissor rects are viewport
    // pixels with origin bottom-left.
    void Begin(const RenderTarget* target, RectInt viewport, const Mat4& viewProjection);
    // Screen-pixel drawing for overlays and the UI: x right, y down, origin at the
    // viewport's top-left corner, one unit per pixel; scissor rects likewise.
    void BeginScreen(const RenderTarget* target, RectInt viewport);

    // Space for vertexCount vertices and indexCount indices; indices are relative to
    // the first returned vertex. The pointers stay valid until the next call.
    struct Span {
        Vertex* vertices;
        std::uint32_t* indices;
    };
    Span Add(const DrawState& state, int vertexCount, int indexCount);
    // Four vertices drawn as triangles 0-1-2 and 0-2-3.
    Vertex* AddQuad(const DrawState& state);
    void AddLine(const DrawState& state, Vertex a, Vertex b);
    void Flush();
    void End() { Flush(); }
    // Drops what was added since the last flush, drawing nothing.
    void Discard();

    // Clears colour and/or depth inside the viewport (scissored to it).
    void Clear(RectInt viewport, const Color* color, bool depth);

    // Draw calls made since the last ResetStats.
    long long DrawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }
    // Appends a record of every draw call to log (which must outlive its use) until
    // set to null. A tracing seam: with no log nothing is recorded.
    void SetCallLog(std::vector<DrawCallRecord>* log) {
        callLog_ = log;
        pass_ = 0;
    }

    const Material& DefaultMaterial();

    // The runtime atlas; off, every sheet draws from its own texture (the look is the
    // same, only the draw calls differ).
    Atlas& GetAtlas();
    void SetAtlasEnabled(bool on);
    bool AtlasEnabled() const { return atlasEnabled_; }

    // The most textures one draw call samples.
    static constexpr int kMaxSources = 16;

  private:
    struct Command {
        DrawState state;  // material resolved
        const Texture* textures[kMaxSources];
        int textureCount;
        std::size_t firstIndex, indexCount;
        BatchBreak why;
    };
    // Makes the command for s current and answers the texture unit to draw with; the
    // sheet may be drawn from the atlas (stampPlace_ tells).
    std::uint32_t SourceFor(const DrawState& s);
    // Begins the submission of vertexCount vertices from vertexStart.
    void Stamp(const DrawState& s, std::size_t vertexStart, std::size_t vertexCount);
    void SetState(const DrawState& s);
    void FlushFull();
    void ResolvePending();
    void Apply(const Command& c, const Command* previous);

    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Command> commands_;
    Mat4 viewProjection_;
    RectInt viewport_;
    bool yDown_ = false;
    // A few buffer sets used in turn, so an upload rarely waits for a draw still in flight.
    static constexpr int kBufferSets = 3;
    unsigned vao_[kBufferSets] = {}, vbo_[kBufferSets] = {}, ibo_[kBufferSets] = {};
    std::size_t vboSize_[kBufferSets] = {}, iboSize_[kBufferSets] = {};
    int set_ = 0;
    std::uint64_t generation_ = 0;
    long long drawCalls_ = 0;
    std::vector<DrawCallRecord>* callLog_ = nullptr;
    int pass_ = 0;
    bool overflowed_ = false;  // the flush under way was forced by a full buffer
    std::shared_ptr<Material> default_;
    std::size_t pendingStart_ = 0, pendingCount_ = 0;
    std::uint32_t pendingBase_ = 0;
    // The vertices of the last Add/AddQuad, stamped with their source once written.
    std::size_t stampStart_ = 0, stampCount_ = 0;
    std::uint32_t stampSource_ = 0;
    // Where the last submission's sheet sits in the atlas (size 0: not there).
    Atlas::Placement stampPlace_{};
    std::unique_ptr<Atlas> atlas_;
    bool atlasEnabled_ = true;
};

}  // namespace engine
