/*
 * Turns items of the package into typed objects. A view is made by CreateInstance from its
 * resource name or nested inside another view, and the toolkit picks its class through the address
 * that URL gives to EventEditorBinder. ConstructFromLayout then lets the base class build the
 * elements and fills the m_ fields by index. These are plain pointers that stay null until then,
 * and nothing here frees them.
 */
#pragma once
// View classes of the editor package "EventEditor": one class per component
// that code touches, its elements as m_ fields bound by position (controllers,
// then children in display order, then transitions) through ui::Bind.
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/SceneSingleton.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Package.h"
#include "ui/TextField.h"

namespace EventEditor {

inline constexpr const char* kPackageName = "EventEditor";
// Goes into the address that URL builds, while CreateInstance uses kPackageName, so both constants
// must name the same package.
inline constexpr const char* kPackageId = "glvlvwg8";

// What every view class shares: its item address, its resource name and
// creation by name. A created object of another class is refused.
template <class Self, class Base>
class View : public Base {
  public:
    // Null comes back both when the toolkit creates nothing, without a message here, and when the
    // object is not a Self, with a warning.
    static std::shared_ptr<Self> CreateInstance() {
        ui::ObjectPtr o = ui::Package::CreateObject(kPackageName, Self::kResource);
        if (!o) return nullptr;
        auto view = std::dynamic_pointer_cast<Self>(o);
        if (!view) {
            // The package and the binder disagree: a layout of another kind, or
            // the view class was not registered for the item.
            engine::Log::Warn(std::string("view ") + engine::FullTypeName<Self>() + ": \"" +
                              Self::kResource + "\" of the package " + kPackageName +
                              " was built as " + engine::FullTypeName(typeid(*o)) +
                              ", not as its view class");
            // The refused object is disposed here because the caller gets null and could not do
            // it.
            o->Dispose();
        }
        return view;
    }
    static std::string URL() { return std::string("ui://") + kPackageId + Self::kItemId; }
};

class UI_textBtn : public View<UI_textBtn, ui::Button> {
  public:
    static constexpr const char* kResource = "textBtn";
    static constexpr const char* kItemId = "tbtn";
    ui::Controller* m_button = nullptr;
    ui::TextField* m_title = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        // The base call comes first because it builds the controllers and children that Bind looks
        // up.
        Button::ConstructFromLayout(l);
        // Controllers and children are counted separately, so both indexes start at 0.
        ui::Bind(*this).Ctrl(m_button, 0).Child(m_title, 0);
    }
};

class UI_BackButton : public View<UI_BackButton, ui::Button> {
  public:
    static constexpr const char* kResource = "BackButton";
    static constexpr const char* kItemId = "bkbtn";
    ui::Controller* m_button = nullptr;
    ui::Image* m_n0 = nullptr;
    ui::Image* m_n1 = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Button::ConstructFromLayout(l);
        ui::Bind(*this).Ctrl(m_button, 0).Child(m_n0, 0).Child(m_n1, 1);
    }
};

class UI_CompleteButton : public View<UI_CompleteButton, ui::Button> {
  public:
    static constexpr const char* kResource = "CompleteButton";
    static constexpr const char* kItemId = "okbtn";
    ui::Controller* m_button = nullptr;
    ui::Image* m_n0 = nullptr;
    ui::Image* m_n1 = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Button::ConstructFromLayout(l);
        // The elements match those of UI_BackButton, yet a separate class gives the item its own
        // address and lets UI_TopBar tell its two buttons apart by type.
        ui::Bind(*this).Ctrl(m_button, 0).Child(m_n0, 0).Child(m_n1, 1);
    }
};

class UI_TopBar : public View<UI_TopBar, ui::Component> {
  public:
    static constexpr const char* kResource = "TopBar";
    static constexpr const char* kItemId = "topbar";
    UI_BackButton* m_back_btn = nullptr;
    UI_CompleteButton* m_com_btn = nullptr;
    ui::TextField* m_title = nullptr;
    ui::Image* m_n58 = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // The indexes follow the display order in the layout: moving the title there from place 2
        // means changing the 2 here as well.
        ui::Bind(*this).Child(m_back_btn, 0).Child(m_com_btn, 1).Child(m_title, 2).Child(m_n58, 3);
    }
    // Without a bound title the text reads as empty and setText drops its argument, so text set
    // before construction is lost.
    std::string text() const { return m_title ? m_title->Text() : std::string(); }
    void setText(const std::string& t) {
        if (m_title) m_title->SetText(t);
    }
};

class UI_DialogPopup : public View<UI_DialogPopup, ui::Component> {
  public:
    static constexpr const char* kResource = "DialogPopup";
    static constexpr const char* kItemId = "dlgpop";
    ui::Graph* m_n21 = nullptr;
    ui::TextField* m_title = nullptr;
    UI_textBtn* m_confirmBtn = nullptr;
    UI_textBtn* m_cancelBtn = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // Both buttons have the same class, so exchanging indexes 2 and 3 would still compile and
        // bind each field to the other button.
        ui::Bind(*this)
            .Child(m_n21, 0)
            .Child(m_title, 1)
            .Child(m_confirmBtn, 2)
            .Child(m_cancelBtn, 3);
    }
};

class UI_InputDialog : public View<UI_InputDialog, ui::Component> {
  public:
    static constexpr const char* kResource = "InputDialog";
    static constexpr const char* kItemId = "inpdlg";
    ui::Graph* m_n3 = nullptr;
    UI_textBtn* m_confirmBtn = nullptr;
    ui::TextField* m_title = nullptr;
    ui::TextInput* m_nameInput = nullptr;
    ui::Graph* m_n7 = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // The confirm button is child 1 and the title child 2, the reverse of UI_DialogPopup, so
        // indexes cannot be copied between the two.
        ui::Bind(*this)
            .Child(m_n3, 0)
            .Child(m_confirmBtn, 1)
            .Child(m_title, 2)
            .Child(m_nameInput, 3)
            .Child(m_n7, 4);
    }
};

// The editor's toast.
class UI_Popup : public View<UI_Popup, ui::Component> {
  public:
    static constexpr const char* kResource = "Popup";
    static constexpr const char* kItemId = "toast";
    ui::Graph* m_n1 = nullptr;
    ui::TextField* m_title = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        ui::Bind(*this).Child(m_n1, 0).Child(m_title, 1);
    }
};

class UI_BBSPopup : public View<UI_BBSPopup, ui::Component> {
  public:
    static constexpr const char* kResource = "BBSPopup";
    static constexpr const char* kItemId = "bbspop";
    ui::Graph* m_n21 = nullptr;
    ui::RichText* m_title = nullptr;
    UI_textBtn* m_confirmBtn = nullptr;
    ui::TextField* m_top = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // m_title is a RichText here; the plain text field is m_top, the last child.
        ui::Bind(*this).Child(m_n21, 0).Child(m_title, 1).Child(m_confirmBtn, 2).Child(m_top, 3);
    }
};

class UI_WaitSlider : public View<UI_WaitSlider, ui::Component> {
  public:
    static constexpr const char* kResource = "WaitSlider";
    static constexpr const char* kItemId = "waitsl";
    ui::Graph* m_n1 = nullptr;
    ui::Graph* m_n2 = nullptr;
    ui::Transition* m_t1 = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // Transitions have a count of their own: Trans index 0 is the first transition, not the
        // child m_n1.
        ui::Bind(*this).Child(m_n1, 0).Child(m_n2, 1).Trans(m_t1, 0);
    }
};

class UI_WaitPopup : public View<UI_WaitPopup, ui::Component> {
  public:
    static constexpr const char* kResource = "WaitPopup";
    static constexpr const char* kItemId = "waitpop";
    ui::Graph* m_n0 = nullptr;
    UI_WaitSlider* m_n1 = nullptr;
    ui::TextField* m_title = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // m_n1 is itself a view, so the slider's transition is reached as m_n1->m_t1; its type
        // depends on UI_WaitSlider being registered.
        ui::Bind(*this).Child(m_n0, 0).Child(m_n1, 1).Child(m_title, 2);
    }
};

class UI_ProgressBar : public View<UI_ProgressBar, ui::ProgressBar> {
  public:
    static constexpr const char* kResource = "ProgressBar";
    static constexpr const char* kItemId = "progbar";
    ui::Graph* m_n0 = nullptr;
    ui::Graph* m_bar = nullptr;
    ui::TextField* m_text = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        ProgressBar::ConstructFromLayout(l);
        ui::Bind(*this).Child(m_n0, 0).Child(m_bar, 1).Child(m_text, 2);
    }
};

class UI_ProgressPopup : public View<UI_ProgressPopup, ui::Component> {
  public:
    static constexpr const char* kResource = "ProgressPopup";
    static constexpr const char* kItemId = "progpop";
    ui::Graph* m_n0 = nullptr;
    UI_ProgressBar* m_progress = nullptr;
    ui::TextField* m_title = nullptr;
    void ConstructFromLayout(const ui::ComponentLayout& l) override {
        Component::ConstructFromLayout(l);
        // The bar carries a text field of its own, m_progress->m_text, apart from the popup's
        // m_title.
        ui::Bind(*this).Child(m_n0, 0).Child(m_progress, 1).Child(m_title, 2);
    }
};

}  // namespace EventEditor
