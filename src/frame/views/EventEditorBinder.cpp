/*
 * Ties the item address of each view class to a factory that makes an empty instance, so that the
 * casts in CreateInstance find the expected class. The m_ fields stay null until
 * ConstructFromLayout runs.
 */
#include "frame/views/EventEditorBinder.h"

#include "frame/views/EventEditorViews.h"

namespace {

template <class T>
void Register() {
    ui::Package::SetPackageItemExtension(T::URL(), [] { return std::make_shared<T>(); });
}

}  // namespace

void EventEditorBinder::BindAll() {
    using namespace EventEditor;
    // In the order of the item ids.
    Register<UI_BBSPopup>();
    Register<UI_BackButton>();
    Register<UI_DialogPopup>();
    Register<UI_InputDialog>();
    Register<UI_CompleteButton>();
    Register<UI_ProgressBar>();
    Register<UI_ProgressPopup>();
    Register<UI_textBtn>();
    Register<UI_Popup>();
    Register<UI_TopBar>();
    Register<UI_WaitPopup>();
    Register<UI_WaitSlider>();
}
