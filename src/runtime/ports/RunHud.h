#pragma once
// What a running game's commands ask of the HUD: its run state, text boxes,
// choices, number input, pictures, the countdown, its screens and its indicators.
// The interpreter runs without a window through this interface; the HUD implements
// it, and tests use a recording fake.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "data/CommandModels.h"
#include "data/Config.h"

class RunHud {
  public:
    virtual ~RunHud() = default;

    // 2 while the world runs, 1 while a text box shows (and the frame after the last
    // one closed), 0 while another screen covers the HUD.
    virtual int RunState() const = 0;

    // A speech bubble at a world point; closes by itself or by the player.
    virtual void ShowMini(core::Vec3 world, const std::string& content, int speed, bool wait) = 0;
    // A dialogue box at position 0 top, 1 middle, 2 bottom; confirmed calls back.
    virtual void ShowDialog(int position, bool background, const std::string& content, int speed,
                            std::function<void()> confirmed, bool wait) = 0;
    virtual void ShowOption(const std::vector<std::string>& options,
                            std::function<void(int)> picked) = 0;
    virtual void ShowInputText(std::function<void(int)> entered) = 0;

    virtual void ShowTimer(const std::string& text) = 0;
    virtual void HideTimer() = 0;

    // Pictures by number; a file that cannot be read shows the HUD's own toast.
    virtual void ShowImage(int number, const std::string& file, float x, float y, float scaleX,
                           float scaleY, core::Vec2 pivot, float rotation) = 0;
    virtual void AniImage(int number, float x, float y, float scaleX, float scaleY, float rotation,
                          float seconds) = 0;
    virtual void HideImage(int number) = 0;
    virtual void HideAllImg() = 0;

    // Screens: each sets the run state to 0 at once.
    virtual void OpenFinsh() = 0;
    virtual void OpenTitle() = 0;
    virtual void OpenMenu() = 0;
    virtual void OpenSeve() = 0;
    virtual void OpenRead() = 0;
    virtual void OpenGood() = 0;
    virtual void OpenEqu() = 0;
    virtual void OpenShop(const ShopModel& shop) = 0;

    virtual void ShowInput(bool shown) = 0;
    virtual void ShowInfo(bool shown) = 0;
    // An actor's world point on the screen, in screen pixels.
    virtual core::Vec2 GetScreenPos(core::Vec3 world) const = 0;
    // The world point of a first-button press this frame that is not over a UI
    // element; none otherwise.
    virtual std::optional<core::Vec3> TapThisFrame() const = 0;
    virtual void Toast(const std::string& text) = 0;
    // The front text box for the state dump: "kind text number", or empty.
    virtual std::string FrontBox() const { return {}; }
    // What the HUD shows, for the state dump.
    struct Shown {
        bool timer = false;  // the countdown, and the text it shows
        std::string timerText;
        std::vector<int> pictures;  // the numbers of the pictures shown
        bool info = false;          // the hero's HP panel
        bool controller = false;    // the on-screen controller
        int boxType = 0;            // the front box's type 1-6; 0 without one
        // Its content as queued: a dialogue's text then "true" or "false" for
        // its background, a bubble's text, a choice list's rows.
        std::vector<std::string> boxContent;
        std::string numberField;  // the number box's field
    };
    virtual Shown Showing() const { return {}; }
};
