/*
 * Keeps a list of named vectors over a shared shader and uploads them when a draw binds the
 * material. The list starts as a copy of the shader's parameters, and setters change or extend it
 * without touching the shader. Bind draws with the textures its caller passes, not with the stored
 * main texture.
 */
#include "engine/Material.h"

#include <epoxy/gl.h>

namespace engine {

// Members are initialised in declaration order, so shader_ is already set when blend_ and queue_
// read it.
Material::Material(std::shared_ptr<Shader> shader)
    : shader_(std::move(shader)),
      blend_(shader_ ? shader_->Blend() : BlendMode::Alpha),
      queue_(shader_ ? shader_->Queue() : RenderQueue::Transparent) {
    if (shader_)
        for (auto& p : shader_->Params())
            params_.push_back({p.name, p.value, shader_->Location(p.name)});
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName,
                                           std::shared_ptr<Texture> tex) {
    auto shader = Shader::Find(shaderName);
    if (!shader) return nullptr;
    auto m = std::make_shared<Material>(std::move(shader));
    m->SetMainTexture(std::move(tex));
    return m;
}

void Material::SetVector(std::string_view name, Vec4 v) {
    for (auto& p : params_)
        if (p.name == name) {
            p.value = v;
            return;
        }
    // Without a shader the location is -1, which Bind skips.
    params_.push_back({std::string(name), v, shader_ ? shader_->Location(name) : -1});
}

Vec4 Material::GetVector(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return p.value;
    return {};
}

bool Material::HasProperty(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return true;
    return false;
}

void Material::Bind(const Mat4& mvp, const Texture* const* textures, int count) const {
    if (!shader_) return;
    const Shader& program = shader_->ForSources(count);
    // Stored locations belong to the material's own shader. When ForSources picks another program
    // for this count, each uniform is looked up there by name.
    const bool own = &program == shader_.get();
    glUseProgram(program.Program());
    glUniformMatrix4fv(program.Location("u_mvp"), 1, GL_FALSE, mvp.m);
    for (auto& p : params_) {
        const int location = own ? p.location : program.Location(p.name);
        if (location >= 0) glUniform4f(location, p.value.x, p.value.y, p.value.z, p.value.w);
    }
    // Unit 0 last, so it stays the active unit texture uploads bind to.
    for (int i = count - 1; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, textures[i] ? textures[i]->GlId() : 0);
    }
    // The loop does not run for a count of zero, so unit 0 is made active and emptied here.
    if (count <= 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

bool Material::SameLook(const Material& other) const {
    if (shader_ != other.shader_ || blend_ != other.blend_ || queue_ != other.queue_ ||
        params_.size() != other.params_.size())
        return false;
    // Compared by position: the same extra names added in a different order make two materials
    // differ.
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const Param& a = params_[i];
        const Param& b = other.params_[i];
        if (a.name != b.name || a.value.x != b.value.x || a.value.y != b.value.y ||
            a.value.z != b.value.z || a.value.w != b.value.w)
            return false;
    }
    return true;
}

}  // namespace engine
