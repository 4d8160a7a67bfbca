#include "engine/Batch.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

namespace {
// One flush carries at most this many vertices; beyond it the batch splits.
constexpr std::size_t kMaxVertices = 1 << 18;

bool SameState(const DrawState& a, const DrawState& b) {
    return a.material == b.material && a.blend == b.blend && a.depthTest == b.depthTest &&
           a.depthWrite == b.depthWrite && a.scissor == b.scissor && a.primitive == b.primitive &&
           (!a.scissor || a.scissorRect == b.scissorRect);
}
}  // namespace

Batch::Batch() {
    generation_ = Graphics::Generation();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Batch::~Batch() {
    if (!Graphics::Available() || generation_ != Graphics::Generation()) return;
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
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
    Flush();
    RenderTarget::Bind(target);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    viewport_ = viewport;
    viewProjection_ = viewProjection;
    yDown_ = false;
    began_ = true;
}

void Batch::BeginScreen(const RenderTarget* target, RectInt viewport) {
    Begin(target, viewport,
          Mat4::Ortho(0, static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0,
                      -1, 1));
    yDown_ = true;
}

void Batch::SetState(const DrawState& s) {
    const Material* m = s.material ? s.material : &DefaultMaterial();
    const Texture* t =
        s.texture ? s.texture : (m->MainTexture() ? m->MainTexture().get() : nullptr);
    if (!t) t = Texture::White().get();
    DrawState resolved = s;
    resolved.material = m;
    if (!vertices_.empty() && SameState(resolved, current_) && t == currentTexture_) return;
    Flush();
    current_ = resolved;
    currentTexture_ = t;
}

void Batch::ResolvePending() {
    // Add() hands out indices relative to its span; they become absolute here, once
    // the caller has written them.
    if (pendingCount_ == 0) return;
    for (std::size_t i = 0; i < pendingCount_; ++i) indices_[pendingStart_ + i] += pendingBase_;
    pendingCount_ = 0;
}

Batch::Span Batch::Add(const DrawState& state, int vertexCount, int indexCount) {
    ResolvePending();
    SetState(state);
    if (vertices_.size() + vertexCount > kMaxVertices) Flush();  // the state stays as set
    std::size_t base = vertices_.size(), ibase = indices_.size();
    vertices_.resize(base + vertexCount);
    indices_.resize(ibase + indexCount);
    pendingStart_ = ibase;
    pendingCount_ = static_cast<std::size_t>(indexCount);
    pendingBase_ = static_cast<std::uint32_t>(base);
    return {vertices_.data() + base, indices_.data() + ibase};
}

Vertex* Batch::AddQuad(const DrawState& state) {
    ResolvePending();
    SetState(state);
    if (vertices_.size() + 4 > kMaxVertices) Flush();
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.resize(base + 4);
    std::uint32_t q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), q, q + 6);
    return vertices_.data() + base;
}

void Batch::AddLine(const DrawState& state, Vertex a, Vertex b) {
    DrawState s = state;
    s.primitive = Primitive::Lines;
    ResolvePending();
    SetState(s);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    indices_.push_back(base);
    indices_.push_back(base + 1);
}

void Batch::Flush() {
    if (vertices_.empty()) return;
    ResolvePending();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    std::size_t vbytes = vertices_.size() * sizeof(Vertex);
    if (vbytes > vboSize_) {
        glBufferData(GL_ARRAY_BUFFER, vbytes, vertices_.data(), GL_STREAM_DRAW);
        vboSize_ = vbytes;
    } else {
        glBufferData(GL_ARRAY_BUFFER, vboSize_, nullptr, GL_STREAM_DRAW);  // orphan
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices_.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    std::size_t ibytes = indices_.size() * sizeof(std::uint32_t);
    if (ibytes > iboSize_) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indices_.data(), GL_STREAM_DRAW);
        iboSize_ = ibytes;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, iboSize_, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices_.data());
    }

    switch (current_.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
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
    if (current_.depthTest || current_.depthWrite) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(current_.depthTest ? GL_LEQUAL : GL_ALWAYS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(current_.depthWrite ? GL_TRUE : GL_FALSE);
    if (current_.scissor) {
        const RectInt& r = current_.scissorRect;
        int y = yDown_ ? viewport_.height - r.y - r.height : r.y;
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport_.x + r.x, viewport_.y + y, r.width < 0 ? 0 : r.width,
                  r.height < 0 ? 0 : r.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    current_.material->Bind(viewProjection_, currentTexture_);
    glDrawElements(current_.primitive == Primitive::Lines ? GL_LINES : GL_TRIANGLES,
                   static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    Graphics::CountDrawCall();
    vertices_.clear();
    indices_.clear();
    glBindVertexArray(0);
}

void Batch::Clear(RectInt viewport, const Color* color, bool depth) {
    Flush();
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    GLbitfield bits = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
