/*
 * Shows a screen-effect record as a page of controls with a live preview, and reads the controls
 * back into the record's list of numbers. OnEnter leases the mini camera, puts a RenderScene on it
 * and shows the map, then RefreshView clears the preview and fills the page of the selected kind.
 * While that page is open, its listeners push control values straight to the RenderScene, not to
 * the record. WriteRecord collects the page into a copy and stores it once all of it could be
 * read. OnExit removes the preview component and hides the map, which lives on until OnDispose.
 */
#include "editor/events/dialogs/PictureUIController.h"

#include <algorithm>
#include <string>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/dialogs/MapPreview.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/NumberText.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_Input.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "mapengine/Cameras.h"
#include "mapengine/RenderScene.h"
#include "mapengine/TileMapManager.h"
#include "ui/Image.h"

namespace {
using namespace PictureParm;
using EventEditor::UI_SliderInput;
// Distinct numbers that tell this dialog's three keyed callbacks apart.
enum Tag : std::uintptr_t { kWeatherTag = 1, kScaleTag, kKindTag };
// The length ShowRecord and WriteRecord pad the list to. WriteRecord stores by position without a
// range check, so a position it uses must stay below this.
constexpr std::size_t kParms = 6;
// The mini camera's size on every page but the camera move.
constexpr float kPreviewSize = 5;
// The weather holder's neighbourhood shown over the map: as wide as this, and
// from a little above the holder down.
constexpr float kParticleViewWidth = 12, kParticleViewTop = 1.5f;

// Each item's value is its label's index as text, so the third label carries "2" and WriteRecord
// can parse the choice back into the number the record holds.
void FillCombo(EventEditor::UI_DropdownList* combo, const EventConst::Texts& labels) {
    if (!combo) return;
    ComboItems items;
    for (std::size_t i = 0; i < labels.size(); ++i) items.Add(labels[i], std::to_string(i));
    combo->Fill(items);
}

int ValueOf(const UI_SliderInput* s) {
    return s ? static_cast<int>(s->value) : 0;  // truncated toward zero
}
// Goes through ValueOf so that the preview uses the same whole number WriteRecord stores: a slider
// at 37.9 gives 37, hence 0.37.
float Percent(const UI_SliderInput* s) {
    return static_cast<float>(ValueOf(s)) * 0.01f;
}

void Range(UI_SliderInput* s, float min, float max) {
    if (s) s->SetLimit(min, max);
}
void Show(UI_SliderInput* s, int v) {
    if (s) s->SetValue(static_cast<float>(v));
}

void SetMiniSize(float size) {
    if (engine::Camera* mini = Cameras::mini()) mini->orthographicSize = size;
}

// The level is clamped before it indexes the table: a stored 7 takes the size of level 2 and a
// stored -1 that of level 0.
float ZoomSize(int level) {
    const auto levels = Config::CameraScaleLevel();
    return static_cast<float>(levels[static_cast<std::size_t>(std::clamp(level, 0, 2))]);
}
}  // namespace

// Reads the stored record, not the controls; a position outside the list gives 0.
int PictureUIController::Parm(int i) const {
    const int* v = CheckedAt(record.parm, i);
    return v ? *v : 0;
}

void PictureUIController::BindControls() {
    // Both event editors are reached from the map editor: its map is the one
    // the effects are seen on.
    tilemapmanager = engine::Ref<TileMapManager>(MapPreview::OfCurrentMap());
    if (!view) return;
    FillCombo(view->m_scaleLevel, EventConst::CameraString2);
    FillCombo(view->m_weather, EventConst::Weather);
    view->m_weather->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Keyed(this, kWeatherTag,
                                 [this](ui::EventContext&) { WeatherChange(); }));
    view->m_scaleLevel->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Keyed(this, kScaleTag,
                                 [this](ui::EventContext&) { ScaleChange(); }));
    // A page change reloads the new page from the record, so values set on the page just left are
    // not carried over.
    view->m_c1->OnChanged(
        ui::EventCallback::Keyed(this, kKindTag, [this](ui::EventContext&) { RefreshView(); }));
    ComboItems items;
    SingleData::InitEventDropBox(items, true);
    view->m_eventID->Fill(items);
    for (UI_SliderInput* s : {view->m_slider1, view->m_slider2, view->m_slider3})
        if (s) s->Init(-100, 100);
    // These are starting limits. RefreshView changes those of sliders 1 to 4 for the kinds that
    // share them, while slider 5 keeps 0 to 200 on all pages.
    view->m_slider4->Init(0, 100);
    view->m_slider5->Init(0, 200);

    // The weather's particles are drawn over the map area, under the controls,
    // and let touches through to the map.
    particleUI_ = std::make_shared<ui::Graph>();
    particleUI_->name = "particleUI";
    particleUI_->SetTouchable(false);
    ui::Object* area = view->m_mapArea;
    particleUI_->SetXY(area->X(), area->Y());
    particleUI_->SetSize(area->Width(), area->Height());
    // One place above the map area puts the particles over the map and leaves the controls that
    // came after it on top.
    view->AddChildAt(particleUI_, view->GetChildIndex(area) + 1);
    // The callback captures this, so OnDispose clears it in case the graph is still held elsewhere
    // by then.
    particleUI_->SetHostedDraw([this](const ui::HostContext& c) { DrawParticles(c); });
}

// Draws only the particle holder's subtree, through an orthographic view fitted to the host
// rectangle. The size check also keeps the division by the width below from dividing by zero.
void PictureUIController::DrawParticles(const ui::HostContext& c) {
    RenderScene* effect = renderscene.Get();
    engine::SceneObject* holder = effect ? effect->ParticleHolder() : nullptr;
    if (!holder || c.rect.width <= 0 || c.rect.height <= 0) return;
    const engine::Vec3 at = RenderScene::kParticlePos;
    const float half = kParticleViewWidth / 2;
    const float top = at.y + kParticleViewTop;
    // The height follows the rectangle's proportions so that particles are not stretched: 600 by
    // 300 pixels shows 12 units across and 12 * 300 / 600 = 6 units down from the top.
    const float bottom = top - kParticleViewWidth * c.rect.height / c.rect.width;
    particleRenderer_.RenderSubtree(
        *holder, nullptr, {c.viewportX, c.viewportY, c.viewportW, c.viewportH},
        engine::Mat4::Ortho(at.x - half, at.x + half, bottom, top, -10, 10));
}

void PictureUIController::ShowRecord() {
    // An old or damaged record may be short: the missing positions read 0.
    if (record.parm.size() < kParms) record.parm.resize(kParms, 0);
}

void PictureUIController::OnEnter() {
    if (!lease_) lease_.emplace(view, true);
    // The component is added only while the reference is empty, so entering again without an exit
    // does not put a second one on the camera.
    if (engine::Camera* mini = Cameras::mini(); mini && !renderscene.Get())
        renderscene = engine::Ref<RenderScene>(mini->Object()->AddComponent<RenderScene>());
    if (auto* map = tilemapmanager.Get()) map->Object()->SetActive(true);
    CommandDialog::OnEnter();
    if (view) {
        const int kind = Parm(kEffect);
        // A kind the dialog has no page for opens on the first page.
        const int page = kind >= 0 && kind < view->m_c1->PageCount() ? kind : Follow;
        // The page is set without notifying the listener from BindControls, and RefreshView is
        // called once below. It has to come after this line because it takes the kind from the
        // page controller, not from the record.
        view->m_c1->SetSelectedIndexSilently(page);
    }
    RefreshView();
}

// Undoes OnEnter. The weather is reset while the component still exists, and the reference is
// emptied afterwards so that the next entry creates a new one.
void PictureUIController::OnExit() {
    if (RenderScene* effect = renderscene.Get()) {
        effect->ResetWeather();
        engine::SceneObject::DestroyImmediate(effect);
    }
    renderscene = {};
    if (auto* map = tilemapmanager.Get()) map->Object()->SetActive(false);
    lease_.reset();
    CommandDialog::OnExit();
}

// OnExit only deactivates the map so that the dialog can be entered again; here it is disposed of
// for good.
void PictureUIController::OnDispose() {
    if (particleUI_) particleUI_->SetHostedDraw(nullptr);
    if (auto* map = tilemapmanager.Get()) map->Dispose();
    tilemapmanager = {};
    CommandDialog::OnDispose();
}

void PictureUIController::ResetColor() {
    if (RenderScene* e = renderscene.Get()) e->SetColor(0, 0, 0, 0);
}
void PictureUIController::ResetFlash() {
    if (RenderScene* e = renderscene.Get()) e->SetFlash(0, 0, 0, 0);
}

void PictureUIController::SetColor() {
    if (!view) return;
    if (RenderScene* e = renderscene.Get())
        e->SetColor(Percent(view->m_slider1), Percent(view->m_slider2), Percent(view->m_slider3),
                    Percent(view->m_slider4));
}

void PictureUIController::SetFlash() {
    if (!view) return;
    if (RenderScene* e = renderscene.Get())
        e->SetFlash(Percent(view->m_slider1), Percent(view->m_slider2), Percent(view->m_slider3),
                    Percent(view->m_slider4));
}

// With nothing chosen in the combo the camera keeps its size.
void PictureUIController::ScaleChange() {
    if (!view || !view->m_scaleLevel->Value()) return;
    SetMiniSize(ZoomSize(view->m_scaleLevel->SelectedId()));
}

// Runs for the weather combo and, on the weather page, for the strength slider, so it passes both
// current values whichever of them changed.
void PictureUIController::WeatherChange() {
    RenderScene* e = renderscene.Get();
    if (!view || !e) return;
    // A stored value the chooser does not offer shows no weather.
    if (!view->m_weather->Value()) {
        e->ResetWeather();
        return;
    }
    e->Weather(view->m_weather->SelectedId(), ValueOf(view->m_slider3), 0);
}

// The preview is cleared first, because a tone or weather from the page just left would otherwise
// stay visible on a page that sets neither.
void PictureUIController::RefreshView() {
    if (!view) return;
    ResetFlash();
    ResetColor();
    if (RenderScene* e = renderscene.Get()) e->ResetWeather();
    const int kind = view->m_c1->SelectedIndex();
    if (kind != Move) SetMiniSize(kPreviewSize);
    Show(view->m_slider5, Parm(kFrames));
    // Pages share the sliders, so a page's callback takes the place of the previous one. If
    // callbacks added up, the weather strength slider would also go on tinting the screen after a
    // visit to the tone page.
    auto listenOnly = [](UI_SliderInput* s, ui::EventCallback cb) {
        if (s) s->ValueChange.Set(std::move(cb));
    };
    switch (kind) {
        case Follow:
            view->m_eventID->SelectId(Parm(kTarget));
            break;
        case Zoom:
            view->m_scaleLevel->SelectId(Parm(kZoom));
            // Uses the stored level rather than the combo's choice, so a level the combo does not
            // offer still gets a clamped size.
            SetMiniSize(ZoomSize(Parm(kZoom)));
            view->m_waitRadio->SetSelected(Parm(kWait) == 1);
            break;
        case Move:
            // A target equal to kPointTarget means a map position, and only then are the two
            // coordinates read; any other value is an actor's id for the combo.
            if (Parm(kTarget) == kPointTarget) {
                view->m_c2->SetSelectedIndex(1);
                view->m_xInput->setText(std::to_string(Parm(kPointX)));
                view->m_yInput->setText(std::to_string(Parm(kPointY)));
            } else {
                view->m_c2->SetSelectedIndex(0);
                view->m_eventID->SelectId(Parm(kTarget));
            }
            view->m_waitRadio->SetSelected(Parm(kWait) == 1);
            break;
        case Tone:
        case Flash: {
            const bool tone = kind == Tone;
            // Tone channels may go below zero, flash channels may not; the fourth slider runs from
            // 0 to 100 for both.
            const float low = tone ? -100 : 0;
            UI_SliderInput* sliders[] = {view->m_slider1, view->m_slider2, view->m_slider3,
                                         view->m_slider4};
            // The limits are set before the values, since a slider may still have another page's
            // range: 1 to 9, left by the shake page, does not cover a tone value of -40.
            for (int i = 0; i < 3; ++i) Range(sliders[i], low, 100);
            Range(sliders[3], 0, 100);
            for (UI_SliderInput* s : sliders)
                listenOnly(s,
                           tone ? ui::EventCallback::Method(this, &PictureUIController::SetColor)
                                : ui::EventCallback::Method(this, &PictureUIController::SetFlash));
            // Relies on red, green, blue and grey or strength lying at four consecutive positions
            // from kRed, because WriteRecord stores them by their separate names.
            for (int i = 0; i < 4; ++i) Show(sliders[i], Parm(kRed + i));
            // Called outright, so the stored values are previewed without relying on the sliders
            // to report a change.
            if (tone)
                SetColor();
            else
                SetFlash();
            break;
        }
        case Shake:
            Range(view->m_slider2, 1, 9);
            Range(view->m_slider3, 1, 9);
            Range(view->m_slider4, 0, 3);
            // A shake has no preview, so callbacks left by the tone, flash or weather page are
            // removed from the sliders it uses.
            for (UI_SliderInput* s : {view->m_slider2, view->m_slider3, view->m_slider4})
                if (s) s->ValueChange.Clear();
            Show(view->m_slider2, Parm(kShakeSpeed));
            Show(view->m_slider3, Parm(kShakeStrength));
            Show(view->m_slider4, Parm(kShakeSmoothing));
            break;
        case Weather:
            Range(view->m_slider3, 1, 9);
            Show(view->m_slider3, Parm(kWeatherStrength));
            listenOnly(view->m_slider3,
                       ui::EventCallback::Method(this, &PictureUIController::WeatherChange));
            view->m_weather->SelectId(Parm(kWeatherKind));
            WeatherChange();
            break;
        default:
            break;
    }
}

bool PictureUIController::WriteRecord(PictureModel& out) {
    if (!view) return false;
    const int kind = view->m_c1->SelectedIndex();
    // Everything is read and checked first: a refused confirmation leaves the
    // record as it was.
    auto comboValue = [](const EventEditor::UI_DropdownList* combo) -> std::optional<int> {
        // Gives nothing when no item is chosen or its value is not an integer; the callers refuse
        // in both cases.
        if (!combo || !combo->Value()) return std::nullopt;
        return NumberText::ParseInteger(*combo->Value());
    };
    auto refuse = [] {
        PopupManager::ShowMessage(EventConst::PleaseInputRightNumber);
        return false;
    };
    // Starts from the stored list, so positions the chosen kind does not write keep their old
    // numbers, and so does anything beyond the sixth.
    std::vector<int> p = out.parm;
    if (p.size() < kParms) p.resize(kParms, 0);
    p[kEffect] = kind;
    p[kFrames] = ValueOf(view->m_slider5);
    // Only zoom and move store this; the other kinds leave the wait position as it was.
    const int wait = view->m_waitRadio->Selected() ? 1 : 0;
    switch (kind) {
        case Follow: {
            const auto target = comboValue(view->m_eventID);
            if (!target) return refuse();
            p[kTarget] = *target;
            break;
        }
        case Zoom: {
            const auto level = comboValue(view->m_scaleLevel);
            if (!level) return refuse();
            p[kZoom] = *level;
            p[kWait] = wait;
            break;
        }
        case Move:
            if (view->m_c2->SelectedIndex() == 1) {
                const auto x = NumberText::ParseInteger(view->m_xInput->text());
                const auto y = NumberText::ParseInteger(view->m_yInput->text());
                // Both coordinates must parse, so a valid x beside an empty y is refused and
                // neither is stored.
                if (!x || !y) return refuse();
                p[kTarget] = kPointTarget;
                p[kPointX] = *x;
                p[kPointY] = *y;
            } else {
                const auto target = comboValue(view->m_eventID);
                if (!target) return refuse();
                p[kTarget] = *target;
            }
            p[kWait] = wait;
            break;
        case Tone:
        case Flash:
            p[kRed] = ValueOf(view->m_slider1);
            p[kGreen] = ValueOf(view->m_slider2);
            p[kBlue] = ValueOf(view->m_slider3);
            p[kGreyOrStrength] = ValueOf(view->m_slider4);
            break;
        case Shake:
            p[kShakeSpeed] = ValueOf(view->m_slider2);
            p[kShakeStrength] = ValueOf(view->m_slider3);
            p[kShakeSmoothing] = ValueOf(view->m_slider4);
            break;
        case Weather: {
            const auto weather = comboValue(view->m_weather);
            if (!weather) return refuse();
            p[kWeatherKind] = *weather;
            p[kWeatherStrength] = ValueOf(view->m_slider3);
            break;
        }
        default:
            // Reached when the selected page matches no kind, so that no record is written with an
            // effect number the dialog cannot show.
            return refuse();
    }
    out.parm = std::move(p);
    return true;
}
