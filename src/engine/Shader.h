#pragma once
// Shaders by name, compiled from our own GLSL ES 3.00 sources in assets/shaders/.
//
// A shader named "Unlit/Transparent Cutout" lives in "Unlit_Transparent_Cutout.glsl"
// ('/' and ' ' become '_'). A file is the fragment stage; the vertex stage is the
// standard one, which hands the fragment stage `in vec2 v_uv` and `in vec4 v_color`.
// A shader that needs its own vertex stage puts it inside "#ifdef VERTEX" and its
// fragment stage inside "#ifdef FRAGMENT". The loader puts the version line, the
// precision and the stage's define in front. Lines starting with "//!" describe the
// shader to the renderer:
//   //! blend opaque|alpha|additive|premultiplied   how its output is blended
//   //! queue opaque|transparent                    opaque surfaces draw first
//   //! param NAME x y z w    a material parameter (a vec4 uniform) and its default
//   //! sources N            samples up to N textures in one draw call: the shader
//                            declares no _MainTex and reads SampleSource(v_uv), which
//                            the loader defines (standard vertex stage only)
// Vertex inputs: location 0 vec3 a_position, 1 vec2 a_uv, 2 vec4 a_color, 3 uint
// a_source (the texture unit of the vertex, see "sources"); uniforms:
// mat4 u_mvp, sampler2D _MainTex (unit 0), plus the params.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class BlendMode : std::uint8_t { Opaque, Alpha, Additive, Premultiplied };
enum class RenderQueue : std::uint8_t { Opaque, Transparent };

class Shader {
  public:
    // The shader of this name, compiled once per graphics context; null (logged) when
    // there is no such file or it does not compile. Looked-up failures are remembered,
    // so a missing shader costs no file access per frame.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Compiles from source text (tests, generated shaders); error says why it failed.
    static std::shared_ptr<Shader> FromSource(std::string name, std::string_view source,
                                              std::string* error = nullptr);
    // The folder shaders are read from (assets/shaders by default).
    static void SetFolder(std::string folder);

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return name_; }
    unsigned Program() const { return program_; }
    BlendMode Blend() const { return blend_; }
    RenderQueue Queue() const { return queue_; }
    // Textures one draw call may sample (1 unless the shader samples by source).
    int Sources() const { return sources_; }
    // The program to draw a call that samples `used` textures with: for a shader that
    // samples by source, the same shader compiled for the fewest units (a power of
    // two) that cover them, made on first use. A software renderer pays for every
    // unit the fragment stage could read, so a call of one atlas page should not
    // walk a chain of sixteen.
    const Shader& ForSources(int used) const;
    // -1 when the shader has no such uniform.
    int Location(std::string_view uniform) const;
    struct Param {
        std::string name;
        Vec4 value;
    };
    const std::vector<Param>& Params() const { return params_; }

  private:
    Shader() = default;
    static std::shared_ptr<Shader> Build(std::string name, std::string_view source,
                                         int forcedSources, std::string* error);
    std::string name_;
    unsigned program_ = 0;
    std::uint64_t generation_ = 0;
    BlendMode blend_ = BlendMode::Alpha;
    RenderQueue queue_ = RenderQueue::Transparent;
    int sources_ = 1;
    std::vector<Param> params_;
    mutable std::vector<std::pair<std::string, int>> locations_;
    // Kept by a shader that samples by source, to compile its narrower variants.
    std::string source_;
    mutable std::vector<std::shared_ptr<Shader>> variants_;  // by log2 of their units
};

}  // namespace engine
