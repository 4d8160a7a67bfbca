#pragma once
// A material: a shader, a main texture and named parameters (colours, vectors,
// floats). Renderers share materials; a change shows on everything that uses it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Shader.h"
#include "engine/Texture.h"

namespace engine {

class Material {
  public:
    explicit Material(std::shared_ptr<Shader> shader);
    // A material on the named shader; null when the shader is missing.
    static std::shared_ptr<Material> Create(std::string_view shaderName,
                                            std::shared_ptr<Texture> mainTexture = {});

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }

    // Parameters start at the shader's defaults; a name the shader lacks is kept anyway.
    void SetVector(std::string_view name, Vec4 v);
    Vec4 GetVector(std::string_view name) const;
    void SetColor(std::string_view name, Color c) { SetVector(name, c.ToVec4()); }
    Color GetColor(std::string_view name) const {
        Vec4 v = GetVector(name);
        return {v.x, v.y, v.z, v.w};
    }
    void SetFloat(std::string_view name, float f) { SetVector(name, {f, 0, 0, 0}); }
    float GetFloat(std::string_view name) const { return GetVector(name).x; }
    bool HasProperty(std::string_view name) const;

    BlendMode Blend() const { return blend_; }
    void SetBlend(BlendMode b) { blend_ = b; }
    RenderQueue Queue() const { return queue_; }
    void SetQueue(RenderQueue q) { queue_ = q; }

    // Makes the shader current with this material's parameters (the batch calls it),
    // textures[i] on texture unit i.
    void Bind(const Mat4& mvp, const Texture* const* textures, int count) const;
    void Bind(const Mat4& mvp, const Texture* texture) const { Bind(mvp, &texture, 1); }
    // Same shader, blend, queue and parameter values: draws alike but for its texture.
    bool SameLook(const Material& other) const;

  private:
    struct Param {
        std::string name;
        Vec4 value;
        int location;
    };
    std::shared_ptr<Shader> shader_;
    std::shared_ptr<Texture> mainTexture_;
    std::vector<Param> params_;
    BlendMode blend_;
    RenderQueue queue_;
};

}  // namespace engine
