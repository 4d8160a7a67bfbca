// Render textures for tool scripts: offscreen pictures drawn on the GPU with
// rectangles, lines and textures, read back, shown in the UI or on a sprite,
// and saved into the paint folder through `GM.SaveImg` like the canvas.
// Coordinates are pixels from the top-left corner, as on the canvas.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Batch.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/ImmediateDraw.h"
#include "engine/RenderTarget.h"
#include "engine/SceneRenderer.h"
#include "engine/Texture.h"
#include "projects/tools/LuaBindingParts.h"
#include "services/images/GM.h"
#include "ui/Image.h"
#include "ui/Texture.h"

namespace LuaBindings {

namespace {

using namespace parts;

constexpr const char* kRenderTextureMeta = "vellomar.RenderTexture";
// Like the canvas: at most 2048 pixels a side.
constexpr int kMaxSide = 2048;
// Render textures one tool holds at once: each is GPU memory the script's
// memory cap does not see.
constexpr int kMaxLive = 16;

// A UI texture's engine copy, kept by the render texture that drew it, so a
// tool drawing one brush many times uploads it once while it stays the same.
struct Upload {
    std::weak_ptr<ui::Texture> source;
    std::uint64_t version = 0;
    std::shared_ptr<engine::Texture> copy;
};

std::shared_ptr<engine::Texture> EngineCopy(const std::shared_ptr<ui::Texture>& t,
                                            std::vector<Upload>* uploads) {
    if (!t) return nullptr;
    if (t->EngineTexture()) return t->EngineTexture();
    if (uploads) {
        std::erase_if(*uploads, [](const Upload& u) { return u.source.expired(); });
        for (auto& u : *uploads)
            if (u.source.lock() == t && u.version == t->Version()) return u.copy;
    }
    engine::Image image(t->Width(), t->Height());
    const auto& px = t->Pixels();
    for (int y = 0; y < t->Height(); ++y)
        std::memcpy(image.Data() + std::size_t(t->Height() - 1 - y) * t->Width(),
                    px.data() + std::size_t(y) * t->Width() * 4, std::size_t(t->Width()) * 4);
    auto copy = engine::Texture::FromImage(std::move(image));
    if (!copy || !uploads) return copy;
    constexpr std::size_t kKept = 4;
    if (uploads->size() >= kKept) uploads->erase(uploads->begin());
    uploads->push_back({t, t->Version(), copy});
    return copy;
}

struct RenderTexture {
    std::shared_ptr<engine::RenderTarget> target;
    std::weak_ptr<Session> session;
    std::shared_ptr<ui::Image> image;       // the UI's view of it, made on first ask
    std::optional<engine::Image> readBack;  // dropped by every draw
    std::vector<Upload> uploads;
    engine::SceneRenderer renderer;  // draws the tool's objects into it
    // Its picture and the copy read back count against the tool's memory.
    LuaManager::Hold hold;
    int Width() const { return target->Width(); }
    int Height() const { return target->Height(); }
    const engine::Image& Pixels() {
        if (!readBack) readBack = target->ReadPixels();
        return *readBack;
    }
};

struct RenderTextureBox {
    std::shared_ptr<RenderTexture> rt;
};

std::vector<std::weak_ptr<RenderTexture>>& Live() {
    static std::vector<std::weak_ptr<RenderTexture>> live;
    return live;
}

int LiveFor(const std::shared_ptr<Session>& session) {
    auto& live = Live();
    std::erase_if(live, [](const auto& w) { return w.expired(); });
    return static_cast<int>(std::count_if(live.begin(), live.end(), [&](const auto& w) {
        auto rt = w.lock();
        return rt && rt->session.lock() == session;
    }));
}

// The engine texture for the texture or render texture at index (null for
// anything else); UI textures are copied, through `uploads` when given.
std::shared_ptr<engine::Texture> TextureFor(lua_State* L, int index, std::vector<Upload>* uploads) {
    if (auto* box = static_cast<RenderTextureBox*>(TestUdata(L, index, kRenderTextureMeta)))
        return box->rt->target->ColorTexture();
    if (auto* box = static_cast<TextureBox*>(TestUdata(L, index, kTextureMeta)))
        return engine::Graphics::Available() ? EngineCopy(box->texture, uploads) : nullptr;
    return nullptr;
}

RenderTexture* CheckRenderTexture(lua_State* L, int index) {
    return static_cast<RenderTextureBox*>(luaL_checkudata(L, index, kRenderTextureMeta))->rt.get();
}

// Drawing goes straight to the GPU, so never while the frame itself is drawn.
bool CanDraw() {
    const engine::App* app = engine::App::Current();
    if (app && app->InFrame() && app->CurrentPhase() == engine::Phase::Render) return false;
    return engine::Graphics::Available();
}

// RenderTexture.New(w, h): 1 to 2048 pixels a side, transparent; nil and why
// without graphics or while the frame is drawn.
int NewRenderTexture(lua_State* L) {
    const int w = Coordinate(L, 1), h = Coordinate(L, 2);
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return luaL_error(L, "a render texture is 1 to %d pixels a side", kMaxSide);
    bool open = false, full = false;
    {
        auto session = Current().lock();
        open = session && session->open;
        if (open && LiveFor(session) >= kMaxLive) {
            // Those the script let go of may wait for the collector.
            lua_gc(L, LUA_GCCOLLECT, 0);
            full = LiveFor(session) >= kMaxLive;
        }
    }
    if (!open) return 0;
    if (full) return luaL_error(L, "a tool holds at most %d render textures", kMaxLive);
    // The box and the reservation come before anything that must be released.
    void* memory = lua_newuserdata(L, sizeof(RenderTextureBox));
    LuaManager::Hold hold = ReserveFor(
        L, std::size_t(w) * std::size_t(h) * 8 + sizeof(RenderTexture), "a render texture");
    auto session = Current().lock();
    std::string why = "no graphics now";
    auto target = CanDraw() ? engine::RenderTarget::Create(w, h, &why) : nullptr;
    if (!target) {
        lua_pushnil(L);
        lua_pushstring(L, why.c_str());
        return 2;
    }
    auto rt = std::make_shared<RenderTexture>();
    rt->target = std::move(target);
    rt->session = session;
    rt->hold = std::move(hold);
    {
        engine::Batch& batch = engine::Batch::Shared();
        const engine::Color clear = engine::Color::Clear();
        batch.BeginScreen(rt->target.get(), {0, 0, w, h});
        batch.Clear({0, 0, w, h}, &clear, true);
        batch.End();
    }
    Live().push_back(rt);
    new (memory) RenderTextureBox{std::move(rt)};
    luaL_getmetatable(L, kRenderTextureMeta);
    lua_setmetatable(L, -2);
    return 1;
}

template <class Draw>
int DrawInto(lua_State* L, RenderTexture* rt, Draw&& draw) {
    if (!CanDraw()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    engine::Batch& batch = engine::Batch::Shared();
    batch.BeginScreen(rt->target.get(), {0, 0, rt->Width(), rt->Height()});
    draw(batch);
    batch.End();
    rt->readBack.reset();
    lua_pushboolean(L, 1);
    return 1;
}

float Pixel(lua_State* L, int index) {
    return static_cast<float>(Coordinate(L, index));
}

engine::Color ColorFrom(lua_State* L, int first) {
    const ui::Color32 c = ColorAt(L, first);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

int RtGetSize(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    lua_pushinteger(L, rt->Width());
    lua_pushinteger(L, rt->Height());
    return 2;
}

// rt:Clear([r, g, b, a]): the whole picture one colour (transparent when left out).
int RtClear(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    const engine::Color c = lua_isnoneornil(L, 2) ? engine::Color::Clear() : ColorFrom(L, 2);
    return DrawInto(L, rt, [&](engine::Batch& b) {
        b.Clear({0, 0, rt->Width(), rt->Height()}, &c, true);
    });
}

// rt:DrawRect(x, y, w, h, r, g, b, a), blended over what is there.
int RtDrawRect(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    const float x = Pixel(L, 2), y = Pixel(L, 3);
    const float w = std::max(0.f, Pixel(L, 4)), h = std::max(0.f, Pixel(L, 5));
    const engine::Color c = ColorFrom(L, 6);
    return DrawInto(L, rt, [&](engine::Batch& b) {
        engine::ImmediateDraw::Quad(b, engine::DrawState{}, {x, y, 0}, {x + w, y, 0},
                                    {x + w, y + h, 0}, {x, y + h, 0}, c);
    });
}

// rt:DrawLine(x0, y0, x1, y1, r, g, b, a): one pixel wide.
int RtDrawLine(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    const engine::Vec3 a{Pixel(L, 2) + 0.5f, Pixel(L, 3) + 0.5f, 0};
    const engine::Vec3 z{Pixel(L, 4) + 0.5f, Pixel(L, 5) + 0.5f, 0};
    const engine::Color c = ColorFrom(L, 6);
    return DrawInto(L, rt, [&](engine::Batch& b) {
        engine::DrawState s;
        s.primitive = engine::Primitive::Lines;
        engine::ImmediateDraw::Line(b, s, a, z, c);
    });
}

// rt:DrawTexture(texture, x, y [, w, h [, r, g, b, a]]): a texture or another
// render texture, at its own size unless one is given, tinted when asked.
int RtDrawTexture(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    if (auto* other = static_cast<RenderTextureBox*>(TestUdata(L, 2, kRenderTextureMeta));
        other && other->rt.get() == rt)
        return luaL_argerror(L, 2, "a render texture cannot draw itself");
    if (!TestUdata(L, 2, kRenderTextureMeta) && !TestUdata(L, 2, kTextureMeta))
        return luaL_argerror(L, 2, "a texture or a render texture");
    // Every argument is read before the texture is held: a bad one raises.
    const float x = Pixel(L, 3), y = Pixel(L, 4);
    const bool ownWidth = lua_isnoneornil(L, 5), ownHeight = lua_isnoneornil(L, 6);
    const float givenW = ownWidth ? 0 : std::max(0.f, Pixel(L, 5));
    const float givenH = ownHeight ? 0 : std::max(0.f, Pixel(L, 6));
    const std::uint32_t tint =
        lua_isnoneornil(L, 7) ? engine::Color::White().ToRGBA8() : ColorFrom(L, 7).ToRGBA8();
    const std::shared_ptr<engine::Texture> texture = TextureFor(L, 2, &rt->uploads);
    if (!texture) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const float w = ownWidth ? texture->Width() : givenW;
    const float h = ownHeight ? texture->Height() : givenH;
    return DrawInto(L, rt, [&](engine::Batch& b) {
        engine::DrawState s;
        s.texture = texture.get();
        engine::Vertex* v = b.AddQuad(s);
        // v = 1 is the picture's top row.
        v[0] = {x, y, 0, 0, 1, tint};
        v[1] = {x + w, y, 0, 1, 1, tint};
        v[2] = {x + w, y + h, 0, 1, 0, tint};
        v[3] = {x, y + h, 0, 0, 0, tint};
    });
}

// rt:DrawObject(obj, x, y, halfHeight): the tool's object and those below it,
// seen from the world point (x, y) with halfHeight units above and below (the
// sides follow the picture's shape), over what is there.
int RtDrawObject(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    engine::SceneObject* o = ToolObjectAt(L, 2);
    constexpr lua_Number kFar = 1e6;
    auto number = [L](int index, lua_Number lo, lua_Number hi) {
        const lua_Number v = luaL_checknumber(L, index);
        return static_cast<float>(std::isnan(v) ? lo : std::clamp(v, lo, hi));
    };
    const float x = number(3, -kFar, kFar), y = number(4, -kFar, kFar);
    const float half = number(5, 1e-3, kFar);
    if (!o || !CanDraw()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const float aspect = static_cast<float>(rt->Width()) / rt->Height();
    rt->renderer.RenderSubtree(
        *o, rt->target.get(), {0, 0, rt->Width(), rt->Height()},
        engine::Mat4::Ortho(x - half * aspect, x + half * aspect, y - half, y + half, -1000, 1000));
    rt->readBack.reset();
    lua_pushboolean(L, 1);
    return 1;
}

// rt:GetPixel(x, y): r, g, b, a from 0 to 255; nothing outside the picture.
int RtGetPixel(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    const int x = Coordinate(L, 2), y = Coordinate(L, 3);
    if (x < 0 || y < 0 || x >= rt->Width() || y >= rt->Height()) return 0;
    const std::uint32_t p = rt->Pixels().Pixel(x, rt->Height() - 1 - y);
    for (int shift = 0; shift < 32; shift += 8) lua_pushinteger(L, (p >> shift) & 0xff);
    return 4;
}

// The UI image showing the render texture (kept by it, like the canvas's).
int RtObject(lua_State* L) {
    RenderTexture* rt = CheckRenderTexture(L, 1);
    if (!rt->image) {
        rt->image = std::make_shared<ui::Image>();
        rt->image->SetTexture(
            ui::TextureRegion::Whole(ui::Texture::FromEngine(rt->target->ColorTexture())));
        rt->image->SetSize(static_cast<float>(rt->Width()), static_cast<float>(rt->Height()));
    }
    PushObject(L, rt->image);
    return 1;
}

int RtGc(lua_State* L) {
    static_cast<RenderTextureBox*>(luaL_checkudata(L, 1, kRenderTextureMeta))->~RenderTextureBox();
    return 0;
}

// GM.SaveImg(renderTexture or canvas, name): a render texture is written by
// the image service under the same name rules as the canvas (a bare name,
// ".png" optional, a taken name numbered); the canvas goes on to the core's.
int GmSaveImg(lua_State* L) {
    auto* box = static_cast<RenderTextureBox*>(TestUdata(L, 1, kRenderTextureMeta));
    if (!box) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    std::size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    return SavePicture(L, box->rt->Pixels(), std::string(name, length));
}

}  // namespace

namespace parts {

std::shared_ptr<engine::Texture> EngineTextureAt(lua_State* L, int index) {
    return TextureFor(L, index, nullptr);
}

void InstallRenderTextures(lua_State* L, int env) {
    MakeMeta(L, kRenderTextureMeta,
             {{"GetSize", RtGetSize},
              {"Clear", RtClear},
              {"DrawRect", RtDrawRect},
              {"DrawLine", RtDrawLine},
              {"DrawTexture", RtDrawTexture},
              {"DrawObject", RtDrawObject},
              {"GetPixel", RtGetPixel},
              {"Object", RtObject}},
             RtGc);
    lua_newtable(L);
    SetFunctions(L, lua_gettop(L), {{"New", NewRenderTexture}});
    lua_setfield(L, env, "RenderTexture");
    lua_getfield(L, env, "GM");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "SaveImg");
        lua_pushcclosure(L, GmSaveImg, 1);
        lua_setfield(L, -2, "SaveImg");
    }
    lua_pop(L, 1);
}

}  // namespace parts

}  // namespace LuaBindings
