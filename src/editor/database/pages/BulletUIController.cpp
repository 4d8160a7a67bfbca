/*
 * Fills the bullet form from a record, writes it back, and runs the live preview beside it. Slider
 * changes and a newly picked image go straight into the current record, which the preview reads by
 * list and index, while the remaining widgets are read in StoreRecord. The preview component is
 * made disabled in InitForm, enabled on entry and disabled on exit. On disposal its texture leaves
 * the panel before the component is destroyed.
 */
#include "editor/database/pages/BulletUIController.h"

#include <string>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/database/FormFields.h"
#include "editor/pickers/SelectImgUIController.h"
#include "editor/pickers/SelectListUIController.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/Texture.h"

namespace {
// Positions of a bullet record's parameters; 4 is kept as stored.
constexpr int kType = 0, kCount = 1, kLife = 2, kSpeed = 3, kSpread = 5, kHitAnimation = 6,
              kPiercing = 7, kAmmunition = 8;
// Shown for a hit animation or ammunition the record has no entry for.
constexpr int kNone = -1;
// The slider's change event.
constexpr const char* kValueChange = "valuechang";

// Gives the fallback when para has no such position: with four entries, asking for the spread at
// position 5 returns the fallback.
int Para(const BulletModel& bullet, int position, int fallback) {
    return CheckedGet(bullet.para, position, fallback);
}

// Writes a parameter where the record has one; a short array (a damaged file
// the page has not shown yet) is lengthened only by the record's own repair.
void SetPara(BulletModel& bullet, int position, int value) {
    if (int* slot = CheckedAt(bullet.para, position)) *slot = value;
}
}  // namespace

void BulletUIController::InitForm(EventEditor::UI_BulletPanel& panel) {
    FormFields::Bounds(panel.m_count, kCountMin, kCountMax);
    FormFields::Bounds(panel.m_time, kLifeMin, kLifeMax);
    FormFields::Bounds(panel.m_speed, kSpeedMin, kSpeedMax);
    FormFields::Bounds(panel.m_angle, kSpreadMin, kSpreadMax);
    wiring.Listen(panel.m_ani, ui::Events::kClick,
                  ui::EventCallback::Method(this, &BulletUIController::PickAnimation));
    wiring.Listen(panel.m_goods, ui::Events::kClick,
                  ui::EventCallback::Method(this, &BulletUIController::PickGoods));
    // Pairs each live slider with its position in para, so one loop can wire all four.
    const std::pair<int, EventEditor::UI_SliderInput*> sliders[] = {{kSpread, panel.m_angle},
                                                                    {kSpeed, panel.m_speed},
                                                                    {kCount, panel.m_count},
                                                                    {kLife, panel.m_time}};
    for (const auto& entry : sliders) {
        const int position = entry.first;
        EventEditor::UI_SliderInput* slider = entry.second;
        // The position serves as the handler's key, since the four handlers share this page as
        // their target and would otherwise have nothing to tell them apart.
        wiring.Listen(slider, kValueChange,
                      ui::EventCallback::Keyed(this, static_cast<std::uintptr_t>(position),
                                               [this, position, slider](ui::EventContext&) {
                                                   SliderChanged(position, slider);
                                               }));
    }
    wiring.Listen(panel.m_preview, ui::Events::kClick,
                  ui::EventCallback::Method(this, &BulletUIController::OnPreview));

    // The component's first enable claims nothing, so switching it off here leaves the mini camera
    // with whoever holds it. The claim waits for OnEnter.
    preview = Object()->AddComponent<BulletPreview>();
    preview->SetEnabled(false);
    // The render target exists only if graphics were available when the preview woke; without it
    // the button gets no live picture.
    if (preview->rt)
        panel.m_preview->m_Graphic->SetHostedTexture(
            ui::TextureRegion::Whole(ui::Texture::FromEngine(preview->rt->ColorTexture(), true)));
}

void BulletUIController::SliderChanged(int position, const EventEditor::UI_SliderInput* slider) {
    if (BulletModel* bullet = currentModel())
        SetPara(*bullet, position, FormFields::IntegerOf(slider));
}

// A missing number is shown as its lower bound, for example a count of 1. Handing the preview the
// list and index comes last and does not reset its timer, so the new bullet fires when the running
// second is over.
void BulletUIController::ShowRecord(EventEditor::UI_BulletPanel& panel, BulletModel& bullet) {
    panel.m_type->SetValue(std::to_string(Para(bullet, kType, 0)));
    FormFields::Show(panel.m_count, Para(bullet, kCount, kCountMin));
    FormFields::Show(panel.m_time, Para(bullet, kLife, kLifeMin));
    FormFields::Show(panel.m_speed, Para(bullet, kSpeed, kSpeedMin));
    FormFields::Show(panel.m_angle, Para(bullet, kSpread, kSpreadMin));
    panel.m_ani->setAnidata(Para(bullet, kHitAnimation, kNone));
    // Only a stored 1 ticks the box. A stored 2 shows unticked, and StoreRecord then writes it
    // back as 0.
    panel.m_through->SetSelected(Para(bullet, kPiercing, 0) == 1);
    panel.m_goods->setItmdata(Para(bullet, kAmmunition, kNone));
    if (preview) preview->Init(records, lastIndex);
}

// Each number passes its stored value as the fallback, so an input that yields no number changes
// nothing. SetPara skips positions the record lacks, and position 4 is not written at all.
void BulletUIController::StoreRecord(EventEditor::UI_BulletPanel& panel, BulletModel& bullet) {
    // A type the drop-down cannot show keeps the stored one.
    SetPara(bullet, kType, FormFields::ComboInt(panel.m_type).value_or(Para(bullet, kType, 0)));
    SetPara(bullet, kCount, FormFields::IntegerOf(panel.m_count, Para(bullet, kCount, kCountMin)));
    SetPara(bullet, kLife, FormFields::IntegerOf(panel.m_time, Para(bullet, kLife, kLifeMin)));
    SetPara(bullet, kSpeed, FormFields::IntegerOf(panel.m_speed, Para(bullet, kSpeed, kSpeedMin)));
    SetPara(bullet, kSpread,
            FormFields::IntegerOf(panel.m_angle, Para(bullet, kSpread, kSpreadMin)));
    SetPara(bullet, kHitAnimation, panel.m_ani->anidata());
    SetPara(bullet, kPiercing, panel.m_through->Selected() ? 1 : 0);
    SetPara(bullet, kAmmunition, panel.m_goods->itmdata());
}

// Nothing is written to the bullet here: the clicked widget goes to the picker as the sender, and
// StoreRecord later reads the animation from m_ani.
void BulletUIController::PickAnimation(ui::EventContext& ctx) {
    SelectListUIController::AddUI<AnimationModel>(ctx.sender, SingleData::animations,
                                                  EventConst::NullStr);
}

void BulletUIController::PickGoods(ui::EventContext& ctx) {
    SelectListUIController::AddUI<GoodsModel>(ctx.sender, SingleData::items, EventConst::NullStr);
}

void BulletUIController::ClickPreview() {
    BulletModel* bullet = currentModel();
    if (!bullet) return;
    // The picker is a child of the page: the row cannot change while it shows.
    SelectImgUIController::Open(
        Config::BulletLibFolder(), bullet->path.value_or(""),
        [ref = engine::Ref<BulletUIController>(this)](std::optional<std::string> name) {
            // The reference is empty once the page is gone, and name is empty when no picture was
            // chosen; in both cases the record keeps its image.
            BulletUIController* self = ref.Get();
            if (!self || !name) return;
            BulletModel* shown = self->currentModel();
            if (!shown) return;
            // The next volley finds this path different from the one in a pooled bullet and sets
            // that bullet up anew, which loads the new picture.
            shown->path = *name;
            if (self->preview) self->preview->Init(self->records, self->lastIndex);
        },
        this);
}

// Enabling claims the mini camera, points it at the preview's texture and shows the guide lines.
void BulletUIController::OnEnter() {
    DatabasePage::OnEnter();
    if (preview) preview->SetEnabled(true);
}

// Disabling gives the mini camera back and stops the bullets in flight, so another page's preview
// can claim the camera.
void BulletUIController::OnExit() {
    DatabasePage::OnExit();
    if (preview) preview->SetEnabled(false);
}

void BulletUIController::OnDispose() {
    // Harmless after OnExit has already done it: the camera is reset only while the preview still
    // holds it.
    if (preview) preview->SetEnabled(false);
    // Keeps the panel reachable after the base class's disposal, because its preview button still
    // has to let go of the texture.
    const std::shared_ptr<EventEditor::UI_BulletPanel> panel = view;
    DatabasePage::OnDispose();
    // The panel is cached for the next opening; the texture goes with this one.
    if (panel)
        panel->m_preview->m_Graphic->SetHostedTexture({});
    if (preview) {
        // Comes after the panel has dropped the texture, which is the preview's own. The pointer
        // is cleared so that later calls skip the preview.
        engine::SceneObject::Destroy(preview);
        preview = nullptr;
    }
}
