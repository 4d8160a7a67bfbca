#pragma once
// The base of every picker of the editors (files, character cells, icons,
// records): a screen opened as a child of the screen or dialog that asks, so
// it enters at once over it and hands its result to the opener's callback
// when it leaves. What a picker needs from layers above the editors (the tool
// centre behind the paint button) comes through the seams here, which
// start-up fills. Main thread only.
#include <functional>

#include "frame/BaseController.h"

class PickerBase : public BaseController {
  public:
    struct Services {
        // Pushes the tool centre over the current screens.
        std::function<void()> openToolCentre;
    };
    static Services& Seams();
    static Services DefaultSeams();

    // Adds `picker` as a child of `parent`, or of the navigator's current
    // screen when no parent is given; answers the picker.
    template <class T>
    static T* Attach(T* picker, UState* parent = nullptr) {
        AttachState(picker, parent);
        return picker;
    }

  private:
    static void AttachState(UState* picker, UState* parent);
};
