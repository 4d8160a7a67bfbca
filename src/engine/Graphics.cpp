/*
 * Holds the state of the GL context in file-local variables, which ContextCreated and ContextLost
 * write and the getters read.
 */
#include "engine/Graphics.h"

#include <epoxy/gl.h>

namespace engine {

namespace {
bool available = false;
std::uint64_t generation = 0;
int maxTextureSize = 0;
std::string rendererName;
}  // namespace

bool Graphics::Available() {
    return available;
}
std::uint64_t Graphics::Generation() {
    return generation;
}
int Graphics::MaxTextureSize() {
    return available ? maxTextureSize : 0;
}
const std::string& Graphics::RendererName() {
    return rendererName;
}

// The context must already be current here, since glGetIntegerv and glGetString ask it; a null
// renderer string becomes an empty one.
void Graphics::ContextCreated() {
    available = true;
    ++generation;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    rendererName = r ? r : "";
}

void Graphics::ContextLost() {
    available = false;
    maxTextureSize = 0;
}

}  // namespace engine
