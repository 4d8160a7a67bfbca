/*
 * Wraps a framebuffer with a colour texture and a depth buffer, for drawing off screen and reading
 * the result back. Create and ReadPixels put back the framebuffer that was bound before, while
 * Bind leaves its target bound. The calls need a current GL context.
 */
#include "engine/RenderTarget.h"

#include <epoxy/gl.h>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

std::shared_ptr<RenderTarget> RenderTarget::Create(int width, int height, std::string* error) {
    auto color = Texture::Create(width, height, error);
    if (!color) return nullptr;
    auto rt = std::shared_ptr<RenderTarget>(new RenderTarget());
    rt->color_ = std::move(color);
    rt->color_->keepApart_ = true;
    // Remembered so that the destructor can tell whether the GL names still belong to the present
    // graphics generation.
    rt->generation_ = Graphics::Generation();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &rt->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->color_->GlId(),
                           0);
    glGenRenderbuffers(1, &rt->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt->depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::string message = "render target " + std::to_string(width) + " x " +
                              std::to_string(height) + " is not usable";
        Log::Warn(message);
        if (error) *error = message;
        // Dropping rt here runs its destructor, which handles the framebuffer and depth buffer
        // made above.
        return nullptr;
    }
    return rt;
}

RenderTarget::~RenderTarget() {
    // Names from an earlier generation are left alone, since the same numbers may now belong to
    // other objects.
    if (!Graphics::Available() || generation_ != Graphics::Generation()) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::Bind(const RenderTarget* target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->fbo_ : 0);
}

Image RenderTarget::ReadPixels() const {
    Image img(Width(), Height());
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // RGBA rows are a multiple of 4 bytes at any width, such as 12 for 3 pixels, so this alignment
    // adds no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, img.Data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return img;
}

bool RenderTarget::SavePNG(const std::string& path, std::string* error) const {
    return ReadPixels().SavePNG(path, error);
}

}  // namespace engine
