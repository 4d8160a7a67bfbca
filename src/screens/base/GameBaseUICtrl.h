#pragma once
// The base of every screen of a game in play (the HUD, the title, menu, save
// and load, ending, item, equipment, shop, quantity and test-play screens): a
// screen state that places its root view on the display layer of its kind,
// carries its input and result in `data` for the opener's `returnCall`, and is
// bound to the on-screen controller's five handler lists while it is entered.
//
// A subclass builds its view in OnInit, sets mview (and uiType for a pop-up)
// and then calls the base; it reads `data` before calling the base OnEnter,
// which clears it.
#include <functional>
#include <memory>
#include <string>

#include "frame/ScreenData.h"
#include "frame/StateManager.h"
#include "frame/UState.h"
#include "runtime/ports/DeviceInput.h"
#include "ui/Object.h"

class GameBaseUICtrl : public UState {
  public:
    enum class UIType { Normal = 0, Pop = 1, Fix = 2 };
    using ReturnCall = std::function<void(const ScreenData&)>;

    // A new screen T on a new object named after T's class, outside the tree,
    // for the caller to push or add as a child.
    template <class T>
    static T* CreateK(ScreenData data = {}, ReturnCall call = {}) {
        static_assert(std::is_base_of_v<GameBaseUICtrl, T>);
        T* t = UState::Create<T>();
        t->returnCall = std::move(call);
        t->data = std::move(data);
        return t;
    }
    static StateManager* statemanager() { return StateManager::Instance(); }
    void SendData(ScreenData model) { data = std::move(model); }

    UIType uiType = UIType::Normal;
    ScreenData data;
    ReturnCall returnCall;
    std::shared_ptr<ui::Component> mview;

    // The controller's buttons and stick, bound while the screen is entered.
    virtual void BackClick();
    virtual void MenuClick() {}
    virtual void FireClick() {}
    virtual void TriaClick();
    virtual void QuadClick();
    virtual void MoveInput(InputType dir) { (void)dir; }
    virtual void EnterAnimation() {}
    virtual void ExitAnimation(std::function<void()> finshcall);

    void BindKeyEvent();
    void UnbindKeyEvent();

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    // The system back key does nothing on a game screen.
    void OnBack() override {}
    void OnDispose() override;
    void OnDestroy() override;

  private:
    void DimmerClicked();
    bool bound_ = false;
};
