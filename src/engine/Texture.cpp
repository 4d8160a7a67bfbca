/*
 * Creates textures, moves pixels between their CPU and GPU copies, and frees them. The factories
 * turn away bad input and then lead to Upload, which makes the GL object and notes the current
 * graphics generation. Later GL work on a texture first compares that generation, because an id
 * from an earlier context may name nothing, or something else, in the new one. Edited pixels reach
 * the GPU through Apply, and ReadBack goes the other way; both raise version_, so a copy held
 * elsewhere can be seen to be stale.
 */
#include "engine/Texture.h"

#include <epoxy/gl.h>

#include "engine/Atlas.h"
#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Answers null so that a factory can log, report and fail in one return. The log line is built
// before message is moved into error.
std::shared_ptr<Texture> Refuse(std::string message, std::string* error) {
    Log::Warn("texture: " + message);
    if (error) *error = std::move(message);
    return nullptr;
}
}  // namespace

namespace {
// Checked before any pixels are allocated: a refused size must cost nothing.
bool SizeRefused(int width, int height, std::string* error) {
    const int limit = Graphics::MaxTextureSize();
    // Without a context there is no limit to hold the size against, so only the zero or negative
    // test below applies.
    if (Graphics::Available() && (width > limit || height > limit)) {
        Refuse(std::to_string(width) + " x " + std::to_string(height) +
                   " is larger than the graphics limit of " + std::to_string(limit),
               error);
        return true;
    }
    if (width <= 0 || height <= 0) {
        Refuse("impossible size " + std::to_string(width) + " x " + std::to_string(height), error);
        return true;
    }
    return false;
}
}  // namespace

std::shared_ptr<Texture> Texture::Upload(std::shared_ptr<Texture> t, const void* pixels,
                                         std::string* error) {
    t->generation_ = Graphics::Generation();
    glGenTextures(1, &t->id_);
    glBindTexture(GL_TEXTURE_2D, t->id_);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete and not sample its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGBA8 rows take 4 bytes a pixel, so an alignment of 4 adds no padding: a width of 3 is 12
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Null pixels, as CreateOnGpu passes, reserve the storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
    // Returning null drops t, whose destructor deletes the id made above.
    if (GLenum e = glGetError(); e == GL_OUT_OF_MEMORY)
        return Refuse("out of graphics memory for " + std::to_string(t->Width()) + " x " +
                          std::to_string(t->Height()),
                      error);
    return t;
}

std::shared_ptr<Texture> Texture::Make(Image image, std::string* error) {
    if (!Graphics::Available()) return Refuse("no graphics context", error);
    if (image.Empty()) return Refuse("empty or impossible size", error);
    if (SizeRefused(image.Width(), image.Height(), error)) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->image_ = std::move(image);
    t->width_ = t->image_.Width();
    t->height_ = t->image_.Height();
    // Read before the call, because within one argument list t could be moved from first.
    const void* pixels = t->image_.Data();
    return Upload(std::move(t), pixels, error);
}

std::shared_ptr<Texture> Texture::CreateOnGpu(int width, int height, std::string* error) {
    if (!Graphics::Available()) return Refuse("no graphics context", error);
    if (SizeRefused(width, height, error)) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->width_ = width;
    t->height_ = height;
    return Upload(std::move(t), nullptr, error);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string* error) {
    // Make checks the size again, but by then Image would already have allocated its pixels.
    if (SizeRefused(width, height, error)) return nullptr;
    return Make(Image(width, height), error);
}

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string* error) {
    return Make(std::move(image), error);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    std::string why;
    auto img = Image::Load(path, &why);
    if (!img) return Refuse(why, error);
    auto t = Make(std::move(*img), error);
    if (t) t->name_ = path;
    return t;
}

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string why;
    auto img = Image::Decode(bytes, &why);
    if (!img) return Refuse(why, error);
    return Make(std::move(*img), error);
}

const std::shared_ptr<Texture>& Texture::White() {
    static std::shared_ptr<Texture> white;
    static std::uint64_t generation = 0;
    // A texture from an earlier context is rebuilt. A failed Make leaves white null, so the next
    // call tries again.
    if (!white || generation != Graphics::Generation()) {
        white = Make(Image(1, 1, 0xffffffffu), nullptr);
        generation = Graphics::Generation();
    }
    return white;
}

Texture::~Texture() {
    if (atlas_.serial != 0) Atlas::ReleaseOf(*this);
    // Ids are handed out per context, so deleting an old one could destroy a texture of the new
    // context.
    if (id_ && Graphics::Available() && generation_ == Graphics::Generation())
        glDeleteTextures(1, &id_);
}

void Texture::Apply() {
    if (!id_ || generation_ != Graphics::Generation()) return;
    // glTexSubImage2D writes into the storage Upload made and cannot resize it.
    if (image_.Width() != width_ || image_.Height() != height_) {
        Log::Warn("texture: a " + std::to_string(image_.Width()) + " x " +
                  std::to_string(image_.Height()) + " picture cannot replace " +
                  std::to_string(width_) + " x " + std::to_string(height_) + " pixels");
        return;
    }
    ++version_;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    image_.Data());
}

void Texture::SetFilter(TextureFilter f) {
    filter_ = f;
    ++version_;
    if (!id_ || generation_ != Graphics::Generation()) return;
    GLint mode = f == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
}

void Texture::ReadBack() {
    if (!id_ || generation_ != Graphics::Generation()) return;
    ++version_;
    // An atlas page starts with an empty CPU copy, and glReadPixels needs room for width x height
    // x 4 bytes.
    if (image_.Width() != width_ || image_.Height() != height_) image_ = Image(width_, height_);
    // GLES cannot read a texture directly; read it through a framebuffer.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, image_.Data());
    // The caller may be in the middle of drawing into a target of its own, so its binding is put
    // back.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
}

}  // namespace engine
