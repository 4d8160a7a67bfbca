#pragma once
// The base of every screen and dialog, the editor's and the game's: a screen
// state owning one root view, framed and placed on a display layer by its kind,
// with the screen's input and result (`data`) handed to the opener's callback
// at every exit, and the handlers it adds to views it does not own (`wiring`)
// taken off again when it goes. The editor's frame wires the standard title
// bar and slides a screen in; the game's screens frame themselves
// (GameBaseUICtrl). Main thread only.
//
// A subclass: in OnInit sets uiType, builds mview, calls the base, wires its
// handlers; in OnEnter reads data, then calls the base (which clears it); closes
// with a result by setting data and calling the base ClickConfirm.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/Tweens.h"
#include "frame/ScreenData.h"
#include "frame/StateManager.h"
#include "frame/UState.h"
#include "ui/Connection.h"
#include "ui/Object.h"
#include "ui/Root.h"
#include "ui/TextField.h"

class BaseController : public UState {
  public:
    enum class UIType { Normal = 0, Pop = 1, Fix = 2 };
    using Callback = std::function<void(const ScreenData&)>;
    static constexpr float kSlideTime = 0.15f;

    // A new controller T on a new object named `name` (T's class name when
    // empty), outside the tree, for the caller to push or add as a child.
    template <class T>
    static T* CreateK(ScreenData data = {}, Callback call = {}, std::string name = {}) {
        static_assert(std::is_base_of_v<BaseController, T>);
        T* t = UState::Create<T>(std::move(name));
        t->data = std::move(data);
        t->CallBack = std::move(call);
        return t;
    }
    // The same for a type known at run time; none unless it is a registered
    // controller type.
    static BaseController* CreateK(std::type_index t, ScreenData data = {}, Callback call = {},
                                   std::string name = {});
    template <class T>
    static void RegisterType() {
        static_assert(std::is_base_of_v<BaseController, T>);
        UState::RegisterType<T>();
    }

    ~BaseController() override;

    static StateManager* statemanager() { return StateManager::Instance(); }

    void SetData(ScreenData model) { data = std::move(model); }
    // The title bar's text; none without a title bar.
    std::optional<std::string> title() const;
    void setTitle(const std::string& text);

    UIType uiType = UIType::Normal;
    std::shared_ptr<ui::Component> mview;
    // Handlers on views that outlive the screen (a cached panel, the root):
    // released when the screen is disposed, unless a view died first.
    ui::Connections wiring;
    ui::TextField* toptitle = nullptr;
    ScreenData data;
    Callback CallBack;
    engine::TweenHandle tween;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnBack() override;
    void OnDispose() override;
    void OnDestroy() override;

    // OnInit's step for the screen's kind, once mview is built: the title bar
    // of a Normal screen, the backdrop of a Pop dialog.
    virtual void Frame();
    // OnEnter's step: the view onto the layer of its kind and the entry slide.
    virtual void Place();

    virtual void ClickFixBG();
    virtual void ClickReturn();
    // Whether leaving by the back key now would throw away what the user
    // changed; the key then asks before it does what the back button does.
    // The buttons do what they say without asking.
    virtual bool HasUnsavedEdits() { return false; }
    virtual void ClickConfirm();
    virtual void EnterAnimation();
    // Where a Pop dialog's entry slide up from the bottom edge ends, and how
    // long it takes: the middle of the screen unless a dialog rests elsewhere.
    struct PopRest {
        float x = 0, y = 0;
        double seconds = kSlideTime;
    };
    virtual PopRest PopEntryRest(float rootWidth, float rootHeight, const ui::Object& dialog) const;
    virtual void ExitAnimation(std::function<void()> finished);

  private:
    // The Pop container's dialog view (its second child).
    ui::Object* DialogView() const;
    // Takes every handler off: a cached panel outlives the page that wired it.
    void Unwire();
    // What the running slide must do when it arrives; shared with it, as the
    // controller may be gone by then. Its touch block goes with the last of
    // the two to let go: the slide arriving, killed or dropped with its target,
    // or the controller ending it.
    struct Slide {
        BaseController* owner = nullptr;
        std::shared_ptr<ui::Component> disposeView;
        ui::Root::TouchBlock touchBlock;
    };
    std::shared_ptr<Slide> slide_;
};
