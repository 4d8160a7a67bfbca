#include "engine/Shader.h"

#include <epoxy/gl.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::string folder = std::string(VELLOMAR_ASSETS_DIR) + "/shaders";

struct Library {
    std::uint64_t generation = 0;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
};
Library& Lib() {
    static Library lib;
    if (lib.generation != Graphics::Generation()) {
        lib.byName.clear();
        lib.generation = Graphics::Generation();
    }
    return lib;
}

// The vertex stage of every shader that brings no vertex stage of its own: it
// passes the batch's vertex (position, texture coordinate, colour) through the
// camera's matrix.
constexpr const char* kStandardVertexStage = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in uint a_source;
layout(location = 4) in uvec4 a_sheet;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
flat out uint v_source;
flat out uvec4 v_sheet;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_source = a_source;
    v_sheet = a_sheet;
}
)";

// The name of the sampler of texture unit i in a shader that samples by source.
std::string SourceSampler(int i) {
    return i == 0 ? "_MainTex" : "_Source" + std::to_string(i);
}

// What a shader that samples by source gets in front of its fragment stage: a sampler
// per unit and SampleSource(uv), which reads the unit the vertex names. Samplers
// cannot be indexed by a varying in GLSL ES 3.00, hence the chain; the unit is flat
// over a triangle, so every fragment of it takes the same branch. A vertex whose
// sheet sits in an atlas page names its place (v_sheet: first texel x, y; width, height): the texel
// the coordinate picks in the sheet, found as point sampling finds it and clamped at the sheet's
// edges, is fetched from the page, so neighbours never show.
std::string SourcePrelude(int sources) {
    std::string text =
        "flat in uint v_source;\n"
        "flat in uvec4 v_sheet;\n"
        "vec4 SampleSheet(sampler2D s, vec2 uv) {\n"
        "    if (v_sheet.z == 0u) return texture(s, uv);\n"
        "    ivec2 size = ivec2(v_sheet.zw);\n"
        "    ivec2 at = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);\n"
        "    return texelFetch(s, at + ivec2(v_sheet.xy), 0);\n"
        "}\n";
    for (int i = 0; i < sources; ++i) text += "uniform sampler2D " + SourceSampler(i) + ";\n";
    text += "vec4 SampleSource(vec2 uv) {\n";
    for (int i = 0; i + 1 < sources; ++i)
        text += "    if (v_source == " + std::to_string(i) + "u) return SampleSheet(" +
                SourceSampler(i) + ", uv);\n";
    text += "    return SampleSheet(" + SourceSampler(sources - 1) + ", uv);\n}\n";
    return text;
}

GLuint Compile(GLenum stage, const std::string& text, std::string* error) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (error)
            *error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

void Shader::SetFolder(std::string f) {
    folder = std::move(f);
    Lib().byName.clear();
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (!Graphics::Available()) return nullptr;
    auto& lib = Lib();
    if (auto it = lib.byName.find(name); it != lib.byName.end()) return it->second;
    std::string file(name);
    for (char& c : file)
        if (c == '/' || c == ' ') c = '_';
    std::ifstream in(folder + "/" + file + ".glsl");
    std::shared_ptr<Shader> shader;
    if (!in) {
        Log::Warn("shader: no shader named '" + std::string(name) + "'");
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        shader = FromSource(std::string(name), ss.str(), &error);
        if (!shader) Log::Warn("shader: '" + std::string(name) + "' does not compile: " + error);
    }
    lib.byName.emplace(std::string(name), shader);
    return shader;
}

std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string_view source,
                                           std::string* error) {
    return Build(std::move(name), source, 0, error);
}

const Shader& Shader::ForSources(int used) const {
    int units = 1, slot = 0;
    while (units < used) {
        units *= 2;
        ++slot;
    }
    if (sources_ <= 1 || units >= sources_) return *this;
    if (variants_.size() <= static_cast<std::size_t>(slot)) variants_.resize(slot + 1);
    auto& variant = variants_[static_cast<std::size_t>(slot)];
    if (!variant) {
        std::string error;
        variant = Build(name_, source_, units, &error);
        // Never expected once the full shader compiled; drawing with it stays right.
        if (!variant) {
            Log::Warn("shader: '" + name_ + "' for " + std::to_string(units) +
                      " units does not compile: " + error);
            return *this;
        }
    }
    return *variant;
}

std::shared_ptr<Shader> Shader::Build(std::string name, std::string_view source, int forcedSources,
                                      std::string* error) {
    if (!Graphics::Available()) {
        if (error) *error = "no graphics context";
        return nullptr;
    }
    auto sh = std::shared_ptr<Shader>(new Shader());
    sh->name_ = std::move(name);
    std::istringstream lines{std::string(source)};
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("//!", 0) != 0) continue;
        std::istringstream words(line.substr(3));
        std::string key, value;
        words >> key;
        if (key == "blend") {
            words >> value;
            sh->blend_ = value == "opaque"          ? BlendMode::Opaque
                         : value == "additive"      ? BlendMode::Additive
                         : value == "premultiplied" ? BlendMode::Premultiplied
                                                    : BlendMode::Alpha;
        } else if (key == "queue") {
            words >> value;
            sh->queue_ = value == "opaque" ? RenderQueue::Opaque : RenderQueue::Transparent;
        } else if (key == "sources") {
            int n = 1;
            words >> n;
            sh->sources_ = n < 1 ? 1 : n;
        } else if (key == "param") {
            Param p;
            words >> p.name >> p.value.x >> p.value.y >> p.value.z >> p.value.w;
            sh->params_.push_back(p);
        }
    }
    std::string prelude = "#version 300 es\nprecision highp float;\n";
    const bool ownVertexStage = source.find("#ifdef VERTEX") != std::string_view::npos;
    // Sampling by source needs the standard vertex stage (it passes the unit on) and
    // units the context has.
    GLint units = 16;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    if (ownVertexStage || sh->sources_ > units) sh->sources_ = ownVertexStage ? 1 : units;
    if (forcedSources > 0 && forcedSources < sh->sources_) sh->sources_ = forcedSources;
    if (sh->sources_ > 1 && forcedSources == 0) sh->source_ = std::string(source);
    const std::string fragmentPrelude =
        sh->sources_ > 1 || source.find("SampleSource") != std::string_view::npos
            ? SourcePrelude(sh->sources_)
            : std::string();
    GLuint vs = Compile(GL_VERTEX_SHADER,
                        prelude + "#define VERTEX 1\n" +
                            (ownVertexStage ? std::string(source) : kStandardVertexStage),
                        error);
    if (!vs) return nullptr;
    GLuint fs =
        Compile(GL_FRAGMENT_SHADER,
                prelude + "#define FRAGMENT 1\n" + fragmentPrelude + std::string(source), error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glBindAttribLocation(prog, 0, "a_position");
    glBindAttribLocation(prog, 1, "a_uv");
    glBindAttribLocation(prog, 2, "a_color");
    glBindAttribLocation(prog, 3, "a_source");
    glBindAttribLocation(prog, 4, "a_sheet");
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(prog, sizeof buf, nullptr, buf);
        if (error) *error = std::string("link: ") + buf;
        glDeleteProgram(prog);
        return nullptr;
    }
    sh->program_ = prog;
    sh->generation_ = Graphics::Generation();
    glUseProgram(prog);
    for (int i = 0; i < sh->sources_ || i == 0; ++i)
        if (GLint tex = glGetUniformLocation(prog, SourceSampler(i).c_str()); tex >= 0)
            glUniform1i(tex, i);
    return sh;
}

Shader::~Shader() {
    if (program_ && Graphics::Available() && generation_ == Graphics::Generation())
        glDeleteProgram(program_);
}

int Shader::Location(std::string_view uniform) const {
    for (auto& [n, loc] : locations_)
        if (n == uniform) return loc;
    std::string key(uniform);
    int loc = glGetUniformLocation(program_, key.c_str());
    locations_.emplace_back(std::move(key), loc);
    return loc;
}

}  // namespace engine
