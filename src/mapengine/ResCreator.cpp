/*
 * Loads the built-in images and the click sound into shared static sprites and a clip, then builds
 * one inactive template each of the map grid, the select box and the event icon. The sprites have
 * to be filled first, because the New... functions copy them into renderers at creation; an object
 * made before Load would keep an empty sprite. Load begins with Reset, so calling it again
 * replaces the earlier set.
 */
#include "mapengine/ResCreator.h"

#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "mapengine/MapGrid.h"

namespace {

// Null both when the image is not found and when it cannot be decoded; each case logs its own
// warning. Callers must accept null.
std::shared_ptr<engine::Texture> BuiltInImage(std::string_view name) {
    auto file = engine::Resources::Find(name, {".png"});
    if (!file) {
        engine::Log::Warn(std::string("built-in image missing: ") + std::string(name));
        return nullptr;
    }
    std::string error;
    auto texture = engine::Texture::Load(file->string(), &error);
    if (!texture) engine::Log::Warn("built-in image unreadable: " + error);
    return texture;
}

// A 128 x 128 cell along the bottom edge of the icon sheet; no texture when the
// sheet is missing or too small.
engine::Sprite SheetCell(const std::shared_ptr<engine::Texture>& sheet, int x) {
    engine::Sprite s;
    s.pixelsPerUnit = 100;
    s.pivot = {0.5f, 0.5f};
    s.rect = {static_cast<float>(x), 0, 128, 128};
    // The whole cell has to fit: the one at x = 384 needs a sheet at least 512 pixels wide. On a
    // narrower sheet just the cells that run past the edge lose their texture.
    if (sheet && sheet->Width() >= x + 128 && sheet->Height() >= 128) s.texture = sheet;
    return s;
}

void SetUpSelectBox(engine::SceneObject* o) {
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->material = engine::Material::Create("Custom/NineSlicedShader");
    r->sprite = ResCreator::selectBoxSprite;
    r->drawMode = engine::SpriteDrawMode::Sliced;
    r->size = {1, 1};
    r->color = {1, 0.4f, 0, 1};
}

void SetUpEventSprite(engine::SceneObject* o, int order) {
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = ResCreator::emptySprite;
    r->drawMode = engine::SpriteDrawMode::Sliced;
    r->size = {0.95f, 0.95f};
    r->sortingOrder = order;
}

}  // namespace

void ResCreator::Reset() {
    // The templates are held by Ref, so one that has already gone with its scene reads as null and
    // is skipped.
    for (auto* temp : {mapGridTemp.Get(), selectBoxTemp.Get(), eventSpriteTemp.Get()})
        if (temp) engine::SceneObject::DestroyImmediate(temp);
    mapGridTemp = {};
    selectBoxTemp = {};
    eventSpriteTemp = {};
    clip = nullptr;
    line = emptySprite = heroSprite = roleSprite = missSprite = selectBoxSprite = {};
}

void ResCreator::Load() {
    Reset();
    if (auto mask = BuiltInImage("mask")) {
        // The 4-pixel image stands 0.4 units: the bullet preview's guide lines,
        // scaled 20 x 0.1, cross its 4-unit view and are a few pixels thick.
        line = engine::Sprite::Of(mask, 10, {0, 0.5f});
    }
    const auto sheet = BuiltInImage("evsprite");
    emptySprite = SheetCell(sheet, 0);
    heroSprite = SheetCell(sheet, 128);
    missSprite = SheetCell(sheet, 256);
    roleSprite = SheetCell(sheet, 384);
    if (auto box = BuiltInImage("selectbox"))
        selectBoxSprite = engine::Sprite::Of(box, 100, {0, 1});
    if (auto file = engine::Resources::Find("click", {".wav", ".ogg", ".mp3"})) {
        std::string error;
        clip = engine::AudioClip::FromFile(*file, &error);
        if (!clip) engine::Log::Warn("built-in sound unreadable: " + error);
    }
    // Templates are scene objects. Without a current scene the sprites and the clip are still
    // loaded, but the three template references stay empty.
    if (!engine::Scene::Current()) return;
    mapGridTemp = NewMapGrid(nullptr)->Object();
    selectBoxTemp = NewSelectBox(nullptr);
    eventSpriteTemp = NewEventSprite(nullptr);
    for (auto* temp : {mapGridTemp.Get(), selectBoxTemp.Get(), eventSpriteTemp.Get()}) {
        temp->SetPosition(kTemplatePos);
        temp->SetActive(false);
    }
}

MapGrid* ResCreator::NewMapGrid(engine::SceneObject* parent) {
    engine::SceneObject* o = engine::CreateQuadObject("MapGrid", parent);
    // A new object does not rely on inheriting the layer, so it is copied from the parent by hand;
    // without a parent the default stays.
    if (parent) o->SetLayer(parent->Layer());
    o->GetComponent<engine::MeshRenderer>()->material =
        engine::Material::Create("Unlit/Chapter2-2");
    return o->AddComponent<MapGrid>();
}

engine::SceneObject* ResCreator::NewSelectBox(engine::SceneObject* parent) {
    engine::SceneObject* o = engine::SceneObject::Create("selectBox", parent);
    if (parent) o->SetLayer(parent->Layer());
    SetUpSelectBox(o);
    return o;
}

engine::SceneObject* ResCreator::NewEventSprite(engine::SceneObject* parent) {
    engine::SceneObject* o = engine::SceneObject::Create("spriteEvent", parent);
    if (parent) o->SetLayer(parent->Layer());
    SetUpEventSprite(o, 0);
    // The child carries the same name as its parent, so a search by name can meet either one. Its
    // sorting order 1 against the parent's 0 keeps the frame above the icon.
    engine::SceneObject* frame = engine::SceneObject::Create("spriteEvent", o);
    frame->SetLayer(o->Layer());
    SetUpEventSprite(frame, 1);
    return o;
}
