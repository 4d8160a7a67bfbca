/*
 * Fits a sprite to the main camera's view once, at start, so later changes of camera or window are
 * not followed. The scale is the view's size in world units divided by the sprite's own size.
 * Without a main camera or a sprite renderer the object stays as it is.
 */
#include "services/scenekit/AutoFill.h"

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/Window.h"

void AutoFill::Start() {
    engine::Camera* cam = engine::Camera::Main();
    auto* sprite = Object()->GetComponent<engine::SpriteRenderer>();
    if (!cam || !sprite) return;
    engine::Vec3 corner =
        cam->ScreenToWorldPoint({static_cast<float>(engine::Screen::Width()),
                                 static_cast<float>(engine::Screen::Height()), 0});
    engine::Vec3 origin = cam->ScreenToWorldPoint({0, 0, 0});
    // A view 16 units wide over a sprite 4 units wide gives an x scale of 4.
    engine::Vec2 bounds = sprite->sprite.SizeInUnits();
    // An empty sprite cannot be stretched; leave its scale alone rather than make it infinite.
    if (bounds.x > 0 && bounds.y > 0)
        Object()->SetLocalScale(
            {(corner.x - origin.x) / bounds.x, (corner.y - origin.y) / bounds.y, 1});
    engine::Vec3 at = cam->Object()->Position();
    Object()->SetPosition({at.x, at.y, 10});
}
