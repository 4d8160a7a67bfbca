/*
 * Edits a picture command made of thirteen integers and an optional file name, with a preview of
 * the picture. Number, position, scale and rotation can each be constants or come from variables:
 * a flag in the record picks the mode, and the same position then holds either the constant or a
 * variable's index. ShowRecord spreads the record over sliders, mode pages and variable buttons,
 * and WriteRecord gathers them again. The file name lives in the select button's text between the
 * two, where the image picker's callback also puts its result.
 */
#include "editor/events/dialogs/ImageUIController.h"

#include <array>
#include <cmath>

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "editor/pickers/SelectImgUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/UI_AddSubInput.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "frame/views/widgets/UI_selectBtn.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "services/images/GM.h"
#include "ui/Event.h"
#include "ui/Loader.h"
#include "ui/Texture.h"

namespace {

// Positions in the record's integer list, so they must not be renumbered. The four ending in Var
// are mode flags: 0 means that the matching positions hold constants, 1 that they hold variable
// indexes.
enum Param {
    kKind = 0,
    kNumber = 1,
    kX = 2,
    kY = 3,
    kScaleX = 4,
    kScaleY = 5,
    kAnchor = 6,
    kFrames = 7,
    kRotation = 8,
    kPosVar = 9,
    kScaleVar = 10,
    kRotVar = 11,
    kNumVar = 12,
};

// Drops the fraction towards zero: 12.9 gives 12 and -3.7 gives -3.
int Whole(const EventEditor::UI_SliderInput* slider) {
    return slider ? static_cast<int>(std::trunc(slider->value)) : 0;
}

int Page(const ui::Controller* c) {
    return c ? c->SelectedIndex() : 0;
}

// A variable button shows the variable at `index`, or stays empty for an
// index outside the list.
void ShowVariable(EventEditor::UI_textBGLBtn* button, int index) {
    if (!button) return;
    const auto& names = SingleData::variables;
    if (names && index >= 0 && index < static_cast<int>(names->size())) {
        ValueUIController::Bind(button, names, index);
    } else {
        // Clearing the data as well as the text matters, because the buttons keep their binding
        // from one record to the next.
        button->data.reset();
        button->SetText("");
    }
}

}  // namespace

void ImageUIController::BindControls() {
    if (!view) return;
    auto& v = *view;
    v.m_selectBtn->OnClick(ui::EventCallback::Method(this, &ImageUIController::ClickSelect));
    // The ranges first: setting a slider's range drops its listeners.
    for (auto* s : {v.m_posx, v.m_posy})
        if (s) s->Init(-2000, 2000);
    for (auto* s : {v.m_scalex, v.m_scaley})
        if (s) s->Init(0, 1000);
    v.m_timer->Init(1, 999);
    v.m_No->Init(0, 200);
    v.m_rot->Init(0, 359);
    // Only rotation and scale change the preview. The position sliders have no listener, as the
    // preview does not show position.
    for (auto* s : {v.m_rot, v.m_scalex, v.m_scaley})
        if (s)
            s->ValueChange.Add(ui::EventCallback::Method(this, &ImageUIController::UpdatePreview));
    ComboItems anchors;
    for (std::size_t i = 0; i < EventConst::pivot.size(); ++i) {
        anchors.items.push_back(EventConst::pivot[i]);
        anchors.values.push_back(std::to_string(i));
    }
    v.m_anc->Fill(anchors);
    // The callback captures the button by value, since `b` changes with each pass of the loop, and
    // reads the variable list at the click.
    for (auto* b : {v.m_novBtn, v.m_pxBtn, v.m_pyBtn, v.m_sxBtn, v.m_syBtn, v.m_rBtn})
        if (b)
            b->OnClick(ui::EventCallback::Keyed(this, 40, [b](ui::EventContext&) {
                ValueUIController::AddUI(b, SingleData::variables, EventConst::selectVarate);
            }));
}

void ImageUIController::ShowRecord() {
    if (!view) return;
    auto& v = *view;
    // Runs before the list is indexed, because the reads below go up to position 12 without a
    // bounds test of their own.
    record.check();
    const auto& p = record.parm;
    v.m_c1->SetSelectedIndex(p[kKind]);
    v.m_No->SetValue(p[kNumber]);
    v.m_posx->SetValue(static_cast<float>(p[kX]));
    v.m_posy->SetValue(static_cast<float>(p[kY]));
    v.m_scalex->SetValue(static_cast<float>(p[kScaleX]));
    v.m_scaley->SetValue(static_cast<float>(p[kScaleY]));
    v.m_rot->SetValue(static_cast<float>(p[kRotation]));
    // One constant-or-variable group: its page controller, the position of its flag, and up to two
    // buttons with the positions they show. A null button fills the second place of a group that
    // needs only one.
    struct Group {
        ui::Controller* page;
        int flag;
        std::array<std::pair<EventEditor::UI_textBGLBtn*, int>, 2> buttons;
    };
    const Group groups[] = {
        {v.m_pc, kPosVar, {{{v.m_pxBtn, kX}, {v.m_pyBtn, kY}}}},
        {v.m_sc, kScaleVar, {{{v.m_sxBtn, kScaleX}, {v.m_syBtn, kScaleY}}}},
        {v.m_rc, kRotVar, {{{v.m_rBtn, kRotation}, {nullptr, 0}}}},
        {v.m_nc, kNumVar, {{{v.m_novBtn, kNumber}, {nullptr, 0}}}},
    };
    for (const Group& g : groups) {
        // With parm[9] at 1 and parm[2] at 5, the position group opens page 1 and its x button
        // shows variable 5. With the flag at 0, index -1 is passed so that the button is emptied.
        const bool variable = p[static_cast<std::size_t>(g.flag)] != 0;
        if (g.page) g.page->SetSelectedIndex(variable ? 1 : 0);
        for (const auto& [button, at] : g.buttons)
            if (button) ShowVariable(button, variable ? p[static_cast<std::size_t>(at)] : -1);
    }
    v.m_anc->SetValue(std::to_string(p[kAnchor]));
    v.m_timer->SetValue(static_cast<float>(p[kFrames]));
    const std::string path = record.path.value_or("");
    v.m_selectBtn->setText(path);
    // The picture is loaded first, then the slider values set above are applied to it.
    ShowPicture(path);
    UpdatePreview();
}

// A path that cannot be joined or a picture that cannot be loaded empties the preview, so the
// previous picture does not stay on show.
void ImageUIController::ShowPicture(const std::string& file) {
    if (!view) return;
    std::shared_ptr<engine::Texture> picture;
    if (auto full = PathHelper::Join(Config::PictureLibFolder(), file))
        picture = GM::Texture(*full);
    if (picture)
        view->m_loader->SetTexture(
            ui::TextureRegion::Whole(ui::Texture::FromEngine(std::move(picture), true)));
    else
        view->m_loader->SetUrl("");
}

void ImageUIController::UpdatePreview() {
    if (!view) return;
    const auto& v = *view;
    v.m_loader->SetRotation(v.m_rot->value);
    // The sliders hold percentages and the loader takes factors: 150 becomes 1.5.
    v.m_loader->SetScale(v.m_scalex->value / 100,
                         v.m_scaley->value / 100);
}

void ImageUIController::ClickSelect() {
    const std::string current =
        view ? view->m_selectBtn->text() : std::string();
    // The picker answers later, when this dialog may be gone, so the callback holds a reference
    // that it checks instead of a bare `this`.
    auto ref = engine::Ref<ImageUIController>(this);
    SelectImgUIController::Open(
        Config::PictureLibFolder(), current,
        [ref](std::optional<std::string> picked) {
            if (ImageUIController* self = ref.Get()) self->Callback(picked);
        },
        this);
}

// An empty optional means that nothing was picked and leaves the dialog as it was. Otherwise the
// button text must be set, as WriteRecord takes the file name from it.
void ImageUIController::Callback(const std::optional<std::string>& obj) {
    if (!obj || !view) return;
    view->m_selectBtn->setText(*obj);
    ShowPicture(*obj);
}

bool ImageUIController::WriteRecord(PhotoModel& out) {
    if (!view) return false;
    const auto& v = *view;
    out.check();
    auto& p = out.parm;
    const int kind = Page(v.m_c1);
    std::optional<std::string> path = v.m_selectBtn->text();
    // An animated or hidden picture is found by its number: no picture name
    // ("" or, for a record that never had one, still none).
    if (kind != 0)
        path = out.path || !path->empty() ? std::optional<std::string>("") : std::nullopt;
    // Only kind 0 needs a file, so only there is an empty name refused.
    if (kind == 0 && path->empty()) {
        PopupManager::ShowMessage(EventConst::PleaseSelectImage, true);
        return false;
    }
    // Starting from a copy keeps any further positions the record holds, as only the named ones
    // are assigned below.
    std::vector<int> parm = p;
    parm[kKind] = kind;
    // Slider values go in for all groups first. The loop further down replaces those whose group
    // is in variable mode.
    parm[kNumber] = v.m_No->value;
    parm[kX] = Whole(v.m_posx);
    parm[kY] = Whole(v.m_posy);
    parm[kScaleX] = Whole(v.m_scalex);
    parm[kScaleY] = Whole(v.m_scaley);
    parm[kAnchor] = v.m_anc->SelectedId();
    // A negative id, as with no anchor selected, is stored as the first anchor, 0.
    if (parm[kAnchor] < 0) parm[kAnchor] = 0;
    parm[kFrames] = Whole(v.m_timer);
    parm[kRotation] = Whole(v.m_rot);
    parm[kPosVar] = Page(v.m_pc);
    parm[kScaleVar] = Page(v.m_sc);
    parm[kRotVar] = Page(v.m_rc);
    parm[kNumVar] = Page(v.m_nc);
    // Ties a variable button to the flag that activates it and the position that receives its
    // index.
    struct Held {
        int flag;
        EventEditor::UI_textBGLBtn* button;
        int at;
    };
    for (const Held& h : {Held{kPosVar, v.m_pxBtn, kX}, Held{kPosVar, v.m_pyBtn, kY},
                          Held{kScaleVar, v.m_sxBtn, kScaleX}, Held{kScaleVar, v.m_syBtn, kScaleY},
                          Held{kRotVar, v.m_rBtn, kRotation}, Held{kNumVar, v.m_novBtn, kNumber}}) {
        // Groups in constant mode are skipped, so their empty buttons do not block the
        // confirmation.
        if (parm[static_cast<std::size_t>(h.flag)] != 1) continue;
        const auto index = ValueUIController::HeldIndex(h.button);
        if (!index) {
            PopupManager::ShowMessage(EventConst::PleaseSelectValueId, true);
            return false;
        }
        // With the scale group in variable mode and its buttons holding 3 and 8, parm[4] becomes 3
        // and parm[5] becomes 8 in place of the slider percentages. Both buttons must hold a
        // variable.
        parm[static_cast<std::size_t>(h.at)] = *index;
    }
    // Only a confirmed write changes the record: a refusal keeps it as shown.
    p = std::move(parm);
    // Set together with the integers, after the last possible refusal, so the kind and the file
    // name stay consistent.
    out.path = path;
    return true;
}
