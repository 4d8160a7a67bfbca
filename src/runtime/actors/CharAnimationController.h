#pragma once
// Draws a map actor: cuts a character sheet into its 4 x 4 frames (a row per facing,
// top row facing down), shows the frame of the actor's facing and cycles the walking
// frames; or shows one fixed image (a map tile, a frozen cell) that never animates.
// The actor keeps its facing, standing frame and speed here; the speed that moves
// the actor also sets the walking frame rate.
//
// Its own per-frame step runs whatever the game's run state, so walking frames keep
// cycling while a text box freezes the world.
#include <optional>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

class CharAnimationController : public engine::Component {
  public:
    // Pixels per world unit of a frame: a 32-pixel cell is one map cell wide.
    static constexpr float kPixelsPerUnit = 32;
    // Sheets are cut into this many columns and rows.
    static constexpr int kCuts = 4;

    bool IsAnimated = true;
    // Speed level in cells per second; frames advance 2 x AnimSpeed times a second.
    int AnimSpeed = 9;
    int AnimFrames = 4;
    // The standing frame shown while not animated.
    int DefaultFrame = 0;

    // The renderer that shows the frame; found on the object (or a child) when the
    // component is created and none was given.
    engine::Ref<engine::SpriteRenderer> render;

    // The character sheet, or the fixed image; null when the actor has no graphic.
    const engine::Sprite* SpriteCharSet() const { return sprite_ ? &*sprite_ : nullptr; }
    // Takes a character sheet and cuts it; the same sheet again changes nothing.
    void SetSpriteCharSet(const engine::Sprite& sheet);
    // The sprite the renderer shows now (a frame or the fixed image), null for none.
    const engine::Sprite* SpriteSet() const;
    // Takes a fixed image (none removes the graphic): the frames are dropped.
    void SetSpriteSet(std::optional<engine::Sprite> image);

    int CurrentDir() const { return m_currentDir; }
    // Stores the facing only; the next animation step shows its row.
    void SetCurrentDir(int dir) { m_currentDir = dir; }
    int InternalFrame() const { return m_internalFrame; }

    // A count above 0 means an animated sheet.
    const std::vector<engine::Sprite>& GetSpriteFrames() const { return m_spriteFrames; }
    // The frame of a facing at the current frame within the row; null when the sheet
    // holds no such frame.
    const engine::Sprite* GetCurrentSprite(int dir) const;
    // Holds a sheet or an image: the actor has a graphic.
    bool HasGraphic() const { return sprite_.has_value(); }

    void CreateSpriteFrames();
    // The animation step with the frame time in seconds.
    void UpdateAnim(float dt);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Show(const engine::Sprite* sprite);

    std::optional<engine::Sprite> sprite_;
    bool fixedImage_ = false;
    std::vector<engine::Sprite> m_spriteFrames;
    int m_currentDir = 0;
    int m_internalFrame = 0;
    double m_curFrameTime = 0;
};
