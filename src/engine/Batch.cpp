/*
 * Gathers geometry into shared vertex and index lists with a list of draw commands, and sends it
 * all to GL in Flush. For each addition SourceFor either extends the last command or starts a new
 * one, and notes why it had to. Add and AddQuad return memory that the caller fills afterwards, so
 * the next addition or flush first runs ResolvePending to finish those vertices and indices. Begin
 * flushes before it switches target, viewport and matrix, which therefore hold for everything
 * added until the next Begin.
 */
#include "engine/Batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

namespace {
// One flush carries at most this many vertices; beyond it the batch splits.
constexpr std::size_t kMaxVertices = 1 << 18;

// Two materials draw alike when they are one, or when a shader that samples by source
// runs with the same parameters in both (tile layers and sprites each bring their own
// material of "Unlit/Transparent"): only their textures differ then.
bool SameMaterial(const Material* a, const Material* b) {
    if (a == b) return true;
    return a && b && a->GetShader() && a->GetShader()->Sources() > 1 && a->SameLook(*b);
}

bool SameState(const DrawState& a, const DrawState& b) {
    // Textures are left out, since SourceFor handles them; the scissor rectangle counts only while
    // the scissor is on.
    return SameMaterial(a.material, b.material) && a.blend == b.blend &&
           a.depthTest == b.depthTest && a.depthWrite == b.depthWrite && a.scissor == b.scissor &&
           a.primitive == b.primitive && (!a.scissor || a.scissorRect == b.scissorRect);
}

// The first difference SameState finds, in its order.
BatchBreak Difference(const DrawState& a, const DrawState& b) {
    if (!SameMaterial(a.material, b.material)) return BatchBreak::Material;
    if (a.blend != b.blend) return BatchBreak::Blend;
    if (a.depthTest != b.depthTest || a.depthWrite != b.depthWrite) return BatchBreak::Depth;
    if (a.scissor != b.scissor || (a.scissor && !(a.scissorRect == b.scissorRect)))
        return BatchBreak::Scissor;
    if (a.primitive != b.primitive) return BatchBreak::Primitive;
    // Everything matches, so the split can only come from a lack of room for another texture.
    return BatchBreak::Sources;
}
}  // namespace

const char* BatchBreakName(BatchBreak b) {
    switch (b) {
        case BatchBreak::Pass:
            return "pass";
        case BatchBreak::Material:
            return "material";
        case BatchBreak::Blend:
            return "blend";
        case BatchBreak::Depth:
            return "depth";
        case BatchBreak::Scissor:
            return "scissor";
        case BatchBreak::Primitive:
            return "primitive";
        case BatchBreak::Sources:
            return "sources";
        case BatchBreak::Full:
            return "full";
    }
    return "?";
}

Batch::Batch() {
    generation_ = Graphics::Generation();
    glGenVertexArrays(kBufferSets, vao_);
    glGenBuffers(kBufferSets, vbo_);
    glGenBuffers(kBufferSets, ibo_);
    // A vertex array object records the attribute layout and its index buffer, so each set is
    // described once and Flush just binds it.
    for (int i = 0; i < kBufferSets; ++i) {
        glBindVertexArray(vao_[i]);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[i]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        // The integer form keeps whole numbers; glVertexAttribPointer would turn them into floats.
        glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, source)));
        glEnableVertexAttribArray(4);
        glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, sheet)));
    }
    glBindVertexArray(0);
    // Room for 1024 quads: 4096 / 4 vertices and 6144 / 6 indices.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    commands_.reserve(256);
}

Batch::~Batch() {
    // Buffer names belong to the generation they were made in; in a later one the same numbers may
    // name other objects.
    if (!Graphics::Available() || generation_ != Graphics::Generation()) return;
    glDeleteBuffers(kBufferSets, vbo_);
    glDeleteBuffers(kBufferSets, ibo_);
    glDeleteVertexArrays(kBufferSets, vao_);
}

Batch& Batch::Shared() {
    static std::unique_ptr<Batch> shared;
    if (!shared || shared->generation_ != Graphics::Generation()) {
        shared.reset();
        shared = std::make_unique<Batch>();
    }
    return *shared;
}

const Material& Batch::DefaultMaterial() {
    if (!default_) {
        default_ = Material::Create("Unlit/Transparent");
        if (!default_) default_ = std::make_shared<Material>(nullptr);
    }
    return *default_;
}

void Batch::Begin(const RenderTarget* target, RectInt viewport, const Mat4& viewProjection) {
    // Pending geometry belongs to the old target, viewport and matrix, so it is drawn before they
    // change.
    Flush();
    // Nothing is pending now, so pages no sheet uses any more may go.
    if (atlas_) atlas_->Trim();
    ++pass_;
    RenderTarget::Bind(target);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    viewport_ = viewport;
    viewProjection_ = viewProjection;
    yDown_ = false;
}

void Batch::BeginScreen(const RenderTarget* target, RectInt viewport) {
    Begin(target, viewport,
          Mat4::Ortho(0, static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0,
                      -1, 1));
    // Set after Begin, which resets it. It tells Apply to flip scissor rectangles, as y runs
    // downwards here.
    yDown_ = true;
}

Atlas& Batch::GetAtlas() {
    // Pages of 2048 hold a few dozen character sheets each; a larger page would
    // only cost memory on small devices.
    if (!atlas_) atlas_ = std::make_unique<Atlas>(2048);
    return *atlas_;
}

void Batch::SetAtlasEnabled(bool on) {
    Flush();
    atlasEnabled_ = on;
}

// Picks the command that the next geometry joins and returns the texture slot its vertices must
// carry. Only the last command is considered, which keeps the drawing order. It must run before
// the new indices are appended, because a new command starts at the current index count.
std::uint32_t Batch::SourceFor(const DrawState& s) {
    const Material* m = s.material ? s.material : &DefaultMaterial();
    const Texture* t =
        s.texture ? s.texture : (m->MainTexture() ? m->MainTexture().get() : nullptr);
    if (!t) t = Texture::White().get();
    const Shader* own = m->GetShader().get();
    stampPlace_ = {};
    // Sheets placed on the same page then count as one texture and use one slot.
    if (atlasEnabled_ && own && own->Sources() > 1 && GetAtlas().Place(*t, &stampPlace_))
        t = stampPlace_.page;
    DrawState resolved = s;
    resolved.material = m;
    // Reason for the first command after a flush; with a command already present it is replaced by
    // the actual difference.
    BatchBreak why = overflowed_ ? BatchBreak::Full : BatchBreak::Pass;
    overflowed_ = false;
    if (!commands_.empty()) {
        Command& last = commands_.back();
        why = Difference(resolved, last.state);
        if (SameState(resolved, last.state)) {
            for (int i = 0; i < last.textureCount; ++i)
                if (last.textures[i] == t) return static_cast<std::uint32_t>(i);
            const Shader* shader = last.state.material->GetShader().get();
            const int room = shader ? std::min(shader->Sources(), kMaxSources) : 1;
            if (last.textureCount < room) {
                last.textures[last.textureCount] = t;
                return static_cast<std::uint32_t>(last.textureCount++);
            }
        }
    }
    Command c{resolved, {t}, 1, indices_.size(), 0, why};
    commands_.push_back(c);
    return 0;
}

void Batch::Stamp(const DrawState& s, std::size_t vertexStart, std::size_t vertexCount) {
    stampSource_ = SourceFor(s);
    stampStart_ = vertexStart;
    stampCount_ = vertexCount;
}

void Batch::ResolvePending() {
    // Add() hands out indices relative to its span; they become absolute here, once
    // the caller has written them.
    if (pendingCount_ != 0) {
        // With a base of 100, the caller's 0, 1, 2 become 100, 101, 102. Zeroing the count keeps
        // the base from being added twice.
        for (std::size_t i = 0; i < pendingCount_; ++i) indices_[pendingStart_ + i] += pendingBase_;
        pendingCount_ = 0;
    }
    // Likewise the source unit and the sheet's place: callers write whole vertices,
    // so these go in afterwards.
    if (stampCount_ != 0) {
        Vertex* v = vertices_.data() + stampStart_;
        for (std::size_t i = 0; i < stampCount_; ++i) {
            v[i].source = stampSource_;
            std::copy(stampPlace_.sheet, stampPlace_.sheet + 4, v[i].sheet);
        }
        stampCount_ = 0;
    }
}

// The returned pointers hold until the next call that adds or flushes, since the vectors may grow
// or be emptied. The caller must fill them before then, as that call finishes the indices and
// stamps.
Batch::Span Batch::Add(const DrawState& state, int vertexCount, int indexCount) {
    ResolvePending();
    // Exactly 262144 vertices still fit. A larger single span is not refused: it goes alone into
    // an emptied batch.
    if (vertices_.size() + vertexCount > kMaxVertices) FlushFull();
    std::size_t base = vertices_.size(), ibase = indices_.size();
    Stamp(state, base, static_cast<std::size_t>(vertexCount));
    vertices_.resize(base + vertexCount);
    indices_.resize(ibase + indexCount);
    pendingStart_ = ibase;
    pendingCount_ = static_cast<std::size_t>(indexCount);
    pendingBase_ = static_cast<std::uint32_t>(base);
    commands_.back().indexCount += indexCount;
    return {vertices_.data() + base, indices_.data() + ibase};
}

Vertex* Batch::AddQuad(const DrawState& state) {
    ResolvePending();
    if (vertices_.size() + 4 > kMaxVertices) FlushFull();
    auto base = static_cast<std::uint32_t>(vertices_.size());
    Stamp(state, base, 4);
    vertices_.resize(base + 4);
    // Corners run around the edge, split along the diagonal 0-2: base 8 gives 8, 9, 10 and 8, 10,
    // 11. These are already absolute, so no pending index range is set.
    std::uint32_t q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), q, q + 6);
    commands_.back().indexCount += 6;
    return vertices_.data() + base;
}

void Batch::AddLine(const DrawState& state, Vertex a, Vertex b) {
    DrawState s = state;
    // Forced before stamping, so a line never joins a triangle command.
    s.primitive = Primitive::Lines;
    ResolvePending();
    if (vertices_.size() + 2 > kMaxVertices) FlushFull();
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    Stamp(s, base, 2);
    indices_.push_back(base);
    indices_.push_back(base + 1);
    commands_.back().indexCount += 2;
}

// Sets just what differs from the previous command. With none, the state is set afresh, since what
// GL held before the flush is unknown.
void Batch::Apply(const Command& c, const Command* previous) {
    const DrawState& s = c.state;
    if (!previous || previous->state.blend != s.blend) {
        switch (s.blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // The alpha channel adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
                // 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Premultiplied:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
        }
    }
    if (!previous || previous->state.depthTest != s.depthTest ||
        previous->state.depthWrite != s.depthWrite) {
        // GL writes no depth while the test is disabled, so writing alone keeps it on and lets
        // every fragment pass with GL_ALWAYS.
        if (s.depthTest || s.depthWrite) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(s.depthTest ? GL_LEQUAL : GL_ALWAYS);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    }
    if (s.scissor) {
        const RectInt& r = s.scissorRect;
        // GL counts from the bottom: in a viewport 600 high, y 10 with height 50 becomes 540.
        int y = yDown_ ? viewport_.height - r.y - r.height : r.y;
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport_.x + r.x, viewport_.y + y, r.width < 0 ? 0 : r.width,
                  r.height < 0 ? 0 : r.height);
    } else if (!previous || previous->state.scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
    // The order counts too, since vertices refer to textures by slot.
    bool sameTextures = previous && previous->textureCount == c.textureCount;
    for (int i = 0; sameTextures && i < c.textureCount; ++i)
        sameTextures = previous->textures[i] == c.textures[i];
    if (!previous || previous->state.material != s.material || !sameTextures)
        s.material->Bind(viewProjection_, c.textures, c.textureCount);
}

void Batch::Flush() {
    ResolvePending();
    if (vertices_.empty() || commands_.empty()) {
        vertices_.clear();
        indices_.clear();
        commands_.clear();
        return;
    }
    // Moving to the next set avoids writing into the buffers the last flush may still be drawing
    // from.
    set_ = (set_ + 1) % kBufferSets;
    glBindVertexArray(vao_[set_]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[set_]);
    std::size_t vbytes = vertices_.size() * sizeof(Vertex);
    if (vbytes > vboSize_[set_]) {
        // Half as much again is kept in reserve: 1000 bytes allocate 1500, so slow growth does not
        // reallocate on each flush.
        vboSize_[set_] = vbytes + vbytes / 2;
        glBufferData(GL_ARRAY_BUFFER, vboSize_[set_], nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_[set_]);
    std::size_t ibytes = indices_.size() * sizeof(std::uint32_t);
    if (ibytes > iboSize_[set_]) {
        iboSize_[set_] = ibytes + ibytes / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, iboSize_[set_], nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices_.data());

    const Command* previous = nullptr;
    for (const Command& c : commands_) {
        // Skipped without becoming `previous`, because its state was never applied.
        if (c.indexCount == 0) continue;
        Apply(c, previous);
        previous = &c;
        glDrawElements(c.state.primitive == Primitive::Lines ? GL_LINES : GL_TRIANGLES,
                       static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(c.firstIndex * sizeof(std::uint32_t)));
        ++drawCalls_;
        Graphics::CountDrawCall();
        if (callLog_)
            callLog_->push_back({c.state.material, c.textures[0], c.textureCount, c.state.blend,
                                 c.state.scissor, c.state.scissorRect, c.state.primitive,
                                 c.indexCount, pass_, c.why});
    }
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    glBindVertexArray(0);
}

void Batch::FlushFull() {
    Flush();
    // Set after Flush so that the next SourceFor records Full as the reason for its command.
    overflowed_ = true;
}

void Batch::Discard() {
    // Both counts must go with the vectors, or ResolvePending would write into emptied storage.
    pendingCount_ = 0;
    stampCount_ = 0;
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

void Batch::Clear(RectInt viewport, const Color* color, bool depth) {
    Flush();
    // glClear ignores the viewport, so the scissor is what limits it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    GLbitfield bits = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear obeys the write masks, and a draw without depth writes leaves this one off.
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
