#pragma once
// The editors' shared sprites and the recipes of their copies, made from the
// built-in images "mask", "evsprite" and "selectbox" and the sound "click":
// the event-icon grid, the select box and the event icon.
//
// A missing built-in image leaves its sprites without a texture: they draw
// nothing, and the editor goes on.
#include <memory>

#include "engine/AudioDevice.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

class MapGrid;

class ResCreator {
  public:
    // Where the templates wait, out of every view.
    static constexpr engine::Vec3 kTemplatePos{3000, 0, 0};

    // Builds the shared sprites and the templates anew.
    static void Load();
    // Drops everything Load made (tests; the textures go with their last user).
    static void Reset();

    // Copies of the templates, parented to parent and in its scene layer. The grid
    // copy is a 1 x 1 quad with the grid shader and a MapGrid; the select box is
    // "selectBox", a sliced frame whose scale (w, h, 1) frames w x h cells from its
    // top-left; the event icon is "spriteEvent" (its renderer shows the icon, a child
    // draws the empty-cell frame over it).
    static MapGrid* NewMapGrid(engine::SceneObject* parent);
    static engine::SceneObject* NewSelectBox(engine::SceneObject* parent);
    static engine::SceneObject* NewEventSprite(engine::SceneObject* parent);

    static inline engine::Ref<engine::SceneObject> mapGridTemp;
    static inline engine::Ref<engine::SceneObject> selectBoxTemp;
    static inline engine::Ref<engine::SceneObject> eventSpriteTemp;
    static inline std::shared_ptr<engine::AudioClip> clip;
    static inline engine::Sprite line;
    static inline engine::Sprite emptySprite;
    static inline engine::Sprite heroSprite;
    static inline engine::Sprite roleSprite;
    static inline engine::Sprite missSprite;
    static inline engine::Sprite selectBoxSprite;
};
