#pragma once
// Toasts and floating numbers on the pop-up layer. A toast stays low on the
// screen for 2 s, then floats up while fading; a new toast either dismisses
// the older ones or, for rewards that stack, pushes them up. The look of a toast
// comes from a factory installed at start. A scene component on the object
// "UIManager", which is kept across scene loads with the factory on it. Main
// thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "ui/Geometry.h"
#include "ui/Object.h"
#include "ui/TextField.h"

class PopupManager : public engine::Component {
  public:
    using ToastFactory = std::function<std::shared_ptr<ui::Component>(const std::string&)>;
    static constexpr float kShowTime = 2;
    static constexpr float kLowLine = 0.81f;   // where a toast stands, in root heights
    static constexpr float kGoneLine = 0.72f;  // where it has faded out
    static constexpr float kFloatSpeed = 200;  // units per second

    // Made on first use on the object "UIManager" (found or made).
    static PopupManager* Inst();
    static void Reset();  // tests

    static void ShowMessage(const std::string& str, bool overlay = true);
    // While one lives, ShowMessage shows nothing: a screen that runs its own
    // checks only to learn their answer must not speak to the user.
    class Quiet {
      public:
        Quiet() { ++depth_; }
        ~Quiet() { --depth_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
        static bool Active() { return depth_ > 0; }

      private:
        static inline int depth_ = 0;
    };
    static void SetCompoment(ToastFactory func);
    static void BouMessage(const std::string& str, ui::Vec2 pos, bool down);

    // The editor's toast: the package's "Popup" with the text as its title.
    static std::shared_ptr<ui::Component> EditorToast(const std::string& text);
    // A toast whose title is wider than it wraps the title and grows to hold
    // its lines; the title follows the toast's size.
    static void FitToText(ui::Component& toast, ui::TextField& title);
    // Sends the data layer's notices (damaged files...) to the toasts.
    static void HookDataToasts();

    void SetShowToast(ToastFactory func) { ShowPop = std::move(func); }
    void PopupMessage(const std::string& content, bool overlay);
    void DestroyDialog(ui::Object* mview);
    void UpDialog(ui::Object* mview);
    void BounceMessage(const std::string& content, ui::Vec2 pos, bool down);

    // Shown and not yet cleaned up, oldest first.
    std::vector<std::weak_ptr<ui::Object>> popupList;
    ToastFactory ShowPop;

  protected:
    void OnDestroy() override;
};
