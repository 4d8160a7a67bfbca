/*
 * Drives the dialog that edits a screen effect command, a list of six numbers whose first is the
 * kind and also the page shown. A test opens it on a record, moves a page's controls, checks the
 * live preview on the mini camera, then confirms and compares the numbers returned. The fixture's
 * helpers work on dialog_, which OpenEffect sets, so that call comes first. The last test saves
 * the command with a map and runs it in the interpreter against fakes, to show that the running
 * tone equals the one set here.
 */
#include "editor/events/dialogs/PictureUIController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MapDialogFixture.h"
#include "data/CommandParams.h"
#include "data/Config.h"
#include "data/EventConst.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_Input.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "mapengine/RenderScene.h"
#include "mapengine/TileMapManager.h"
#include "runtime/events/EventManager.h"
#include "support/RuntimeFakes.h"

namespace dialogtest {
namespace {

using rt::FakeActor;
using rt::FakeCamera;
using rt::FakeEffects;
using rt::FakeFactory;
using rt::FakeHud;
using rt::FakeMaps;
using rt::FakeSound;

using engine::Color;

PictureModel Effect(std::vector<int> parm) {
    PictureModel p;
    p.parm = std::move(parm);
    return p;
}

// Colours are compared with a tolerance because the channels are slider values scaled down to
// fractions, such as 10 to 0.1, which a float can't hold exactly.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f &&
           std::fabs(a.b - b.b) < 1e-4f && std::fabs(a.a - b.a) < 1e-4f;
}

class PictureDialogTest : public MapDialogTest {
  public:
    PictureUIController* OpenEffect(const PictureModel& record = PictureModel()) {
        dialog_ = Open<PictureUIController>(CommandRecord(record));
        return dialog_;
    }
    EventEditor::UI_PicturePanel& View() { return *dialog_->view; }
    // Sliders are numbered from 1, like the positions they fill in the record: slider 4 is written
    // to parm[4]. An index outside 1 to 5 would read past the array.
    EventEditor::UI_SliderInput* Slider(int i) {
        EventEditor::UI_SliderInput* s[] = {View().m_slider1, View().m_slider2, View().m_slider3,
                                            View().m_slider4, View().m_slider5};
        return s[i - 1];
    }
    // A value dragged or typed in: the slider stores it and says so.
    void Drag(int slider, float v) {
        Slider(slider)->SetValue(v);
        // The event carries the value read back from the slider, not v, because the slider may
        // have limited it: dragging to -100 on the flash page reports 0.
        Slider(slider)->ValueChange.Call(Slider(slider)->value);
    }
    void Pick(EventEditor::UI_DropdownList* combo, int value) {
        combo->SelectId(value);
        // The event is sent after the selection, so a listener that reads the combo finds the new
        // id.
        combo->DispatchEvent(ui::Events::kChanged);
    }
    void Page(int kind) { View().m_c1->SetSelectedIndex(kind); }
    Color Tone() const { return dialog_->Effect()->curMaterial->GetColor("_Color"); }
    // Confirms and lets a few frames pass before reading the result. When no picture record was
    // delivered it returns an empty list, which can't equal the six numbers a test expects, so a
    // refused confirmation shows up as a failed comparison.
    std::vector<int> Confirmed() {
        Confirm(dialog_);
        app_.Step(4);
        const PictureModel* p = Result<PictureModel>();
        return p ? p->parm : std::vector<int>{};
    }

    PictureUIController* dialog_ = nullptr;
};

TEST_F(PictureDialogTest, ANewEffectFollowsTheHero) {
    OpenEffect();
    EXPECT_EQ(View().m_c1->SelectedIndex(), PictureParm::Follow);
    EXPECT_EQ(View().m_eventID->Value(), std::optional<std::string>("0"));
    ASSERT_NE(dialog_->Preview(), nullptr) << "the map being edited is shown";
    EXPECT_EQ(Confirmed(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST_F(PictureDialogTest, TheTonePreviewFollowsTheSlidersAndAPageSwitchClearsIt) {
    // Positions 1 to 4 are red, green, blue and grey in hundredths, so 10, 20, 30, 40 show as 0.1
    // to 0.4. Position 5 is the length in frames.
    OpenEffect(Effect({3, 10, 20, 30, 40, 15}));
    EXPECT_TRUE(Near(Tone(), Color{0.1f, 0.2f, 0.3f, 0.4f})) << "the stored tone at once";
    Drag(1, 50);
    Drag(2, -20);
    Drag(3, 0);
    Drag(4, 30);
    EXPECT_TRUE(Near(Tone(), Color{0.5f, -0.2f, 0, 0.3f}));
    EXPECT_EQ(Cameras::mini()->postProcess, dialog_->Effect()->curMaterial)
        << "the preview is drawn by the mini camera";
    Page(PictureParm::Flash);
    EXPECT_TRUE(Near(Tone(), Color{0, 0, 0, 0})) << "another page, no tone";
    // Returning to the page fills the sliders from the record again. Dragged values reach the
    // record only on confirmation, so the 50 and -20 from before the switch are gone and have to
    // be dragged once more.
    Page(PictureParm::Tone);
    EXPECT_TRUE(Near(Tone(), Color{0.1f, 0.2f, 0.3f, 0.4f})) << "the record's, not the dragged";
    Drag(1, 50);
    Drag(2, -20);
    Drag(3, 0);
    Drag(4, 30);
    // The last number is still 15 because slider 5 was never moved.
    EXPECT_EQ(Confirmed(), (std::vector<int>{3, 50, -20, 0, 30, 15}));
}

// Each page shows its kind's positions and writes only those; the others keep
// what the record held.
TEST_F(PictureDialogTest, EachKindWritesItsOwnPositions) {
    // The five values after the kind differ from what the cases write wherever possible, so a page
    // that overwrites a position it doesn't own is noticed.
    const std::vector<int> stored{0, 1, 2, 3, 1, 50};
    struct Case {
        const char* what;
        int page;
        std::function<void(PictureDialogTest&)> act;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"zoom to the far level, waiting",
         PictureParm::Zoom,
         [](PictureDialogTest& t) {
             t.Pick(t.View().m_scaleLevel, 2);
             // Waiting is stored in position 4, which already holds 1 here; the move case below
             // shows the same position going to 0.
             t.View().m_waitRadio->SetSelected(true);
         },
         {1, 2, 2, 3, 1, 50}},
        {"move to a map position",
         PictureParm::Move,
         [](PictureDialogTest& t) {
             // This choice stores -2 in position 1, which marks the target as a map position, and
             // the two typed numbers go to positions 2 and 3.
             t.View().m_n25->FireClick(false);
             t.View().m_xInput->setText("12");
             t.View().m_yInput->setText("7");
             t.View().m_waitRadio->SetSelected(false);
         },
         {2, -2, 12, 7, 0, 50}},
        {"flash",
         PictureParm::Flash,
         [](PictureDialogTest& t) {
             // Sliders 2 and 3 are left alone, so the flash keeps the record's 2 and 3 there,
             // while position 5 takes the new length of 120.
             t.Drag(1, 100);
             t.Drag(4, 80);
             t.Drag(5, 120);
         },
         {4, 100, 2, 3, 80, 120}},
        {"shake",
         PictureParm::Shake,
         [](PictureDialogTest& t) {
             // Only positions 2, 3 and 4 change; position 1 keeps its 1 and position 5 its 50.
             t.Drag(2, 9);
             t.Drag(3, 4);
             t.Drag(4, 3);
         },
         {5, 1, 9, 4, 3, 50}},
        {"snow at power 9",
         PictureParm::Weather,
         [](PictureDialogTest& t) {
             t.Pick(t.View().m_weather, 2);
             // The power belongs to position 3, so position 2 keeps the 2 it held in the record
             // and not the chosen weather, which is in position 1.
             t.Drag(3, 9);
         },
         {6, 2, 2, 9, 1, 50}},
    };
    for (const Case& c : cases) {
        OpenEffect(Effect(stored));
        Page(c.page);
        c.act(*this);
        EXPECT_EQ(Confirmed(), c.expected) << c.what;
    }
    // Checked once after the loop, since toasts gather over all the cases: none of these
    // confirmations may raise one.
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(PictureDialogTest, ZoomAndWeatherArePreviewedAtOnce) {
    OpenEffect(Effect({1, 0, 0, 0, 0, 0}));
    const auto levels = Config::CameraScaleLevel();
    EXPECT_EQ(Cameras::mini()->orthographicSize, static_cast<float>(levels[0]));
    Pick(View().m_scaleLevel, 2);
    EXPECT_EQ(Cameras::mini()->orthographicSize, static_cast<float>(levels[2]));
    Page(PictureParm::Weather);
    EXPECT_EQ(Cameras::mini()->orthographicSize, 5.f) << "only the zoom page zooms";
    Pick(View().m_weather, 2);
    Drag(3, 9);
    RenderScene* effect = dialog_->Effect();
    ASSERT_NE(effect->particle[2].Get(), nullptr);
    EXPECT_TRUE(effect->particle[2]->Object()->ActiveSelf()) << "snow shows";
    // Particles are emitted over time, so some frames have to pass before any can be counted.
    app_.Step(30);
    EXPECT_GT(effect->particle[2]->ParticleCount(), 0);
    Page(PictureParm::Tone);
    EXPECT_FALSE(effect->particle[2]->Object()->ActiveSelf()) << "another page, no weather";
}

// Stored values outside what a page offers: sliders hold them at their ends,
// a zoom level shows the nearest level, and a chooser that offers no such
// value opens empty and refuses to be confirmed so.
TEST_F(PictureDialogTest, StoredValuesOutsideTheRangesOpenSafely) {
    OpenEffect(Effect({3, 150, -300, 0, 120, 900}));
    EXPECT_EQ(Slider(1)->value, 100.f);
    EXPECT_EQ(Slider(2)->value, -100.f);
    EXPECT_EQ(Slider(4)->value, 100.f);
    EXPECT_EQ(Slider(5)->value, 200.f);
    // Confirming writes what the sliders show, so the out-of-range numbers are replaced for good:
    // 150 becomes 100, -300 becomes -100 and 900 becomes 200.
    EXPECT_EQ(Confirmed(), (std::vector<int>{3, 100, -100, 0, 100, 200}));

    // Level 7 is past the end and is shown as level 2.
    OpenEffect(Effect({1, 7, 0, 0, 0, 0}));
    EXPECT_EQ(Cameras::mini()->orthographicSize, static_cast<float>(Config::CameraScaleLevel()[2]));
    Back(dialog_);
    app_.Step(4);

    // The toasts are compared as a whole list, so earlier ones must be cleared first.
    toasts_.clear();
    OpenEffect(Effect({6, -1, 0, 5, 0, 0}));  // a follow's target left in the weather kind
    EXPECT_FALSE(View().m_weather->Value().has_value());
    EXPECT_FALSE(dialog_->Effect()->particle[1]->Object()->ActiveSelf());
    Confirm(dialog_);
    app_.Step(4);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PleaseInputRightNumber});
    EXPECT_EQ(StateManager::Instance()->CurState(), dialog_);
    EXPECT_EQ(dialog_->record.parm, (std::vector<int>{6, -1, 0, 5, 0, 0}))
        << "a refused confirmation changes nothing";

    toasts_.clear();
    Page(PictureParm::Move);
    View().m_n25->FireClick(false);
    // Text that only begins with a number is refused as well; 1x is not read as 1.
    View().m_xInput->setText("1x");
    View().m_yInput->setText("7");
    Confirm(dialog_);
    app_.Step(4);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::PleaseInputRightNumber});
    Back(dialog_);
    app_.Step(4);

    // A record of an older file with two values opens padded.
    OpenEffect(Effect({5, 0}));
    EXPECT_EQ(dialog_->record.parm.size(), 6u);
    EXPECT_EQ(Slider(2)->value, 1.f) << "speed 0 held at 1";
    // Padding fills the four absent positions with 0. Sliders 2 and 3 don't go below 1 on the
    // shake page, so those positions are stored as 1, while position 4 may stay 0.
    EXPECT_EQ(Confirmed(), (std::vector<int>{5, 0, 1, 1, 0, 0}));
}

TEST_F(PictureDialogTest, ThePagesKeepTheirOwnSliderRanges) {
    // The same five sliders serve several pages. Starting on the shake page checks that its limits
    // don't stay behind when the tone page is shown, and that the flash page then sets its own
    // lower end of 0.
    OpenEffect(Effect({5, 0, 9, 9, 3, 0}));
    Page(PictureParm::Tone);
    Drag(4, 100);
    EXPECT_EQ(Slider(4)->value, 100.f) << "the grey goes to 100 after the shake page";
    Drag(1, -100);
    EXPECT_EQ(Slider(1)->value, -100.f);
    Page(PictureParm::Flash);
    Drag(1, -100);
    EXPECT_EQ(Slider(1)->value, 0.f) << "no negative flash";
}

TEST_F(PictureDialogTest, TheMiniCameraComesBackAsItWasAndTheEffectGoes) {
    const CameraSnapshot before = CameraSnapshot::Take();
    // The camera state under a covering page is recorded before the dialog opens, as the reference
    // for the moment the dialog itself is covered.
    const CameraSnapshot covered = TakeUnderCover();
    OpenEffect(Effect({1, 2, 0, 0, 0, 0}));
    EXPECT_NE(Cameras::mini()->orthographicSize, before.size);
    // The reference reads as null once the effect has been destroyed, which a plain pointer would
    // not show.
    engine::Ref<RenderScene> effect(dialog_->Effect());
    ASSERT_NE(effect.Get(), nullptr);
    auto* cover = BaseController::CreateK<CoverPage>();
    StateManager::Instance()->Push(cover);
    app_.Step(4);
    EXPECT_EQ(effect.Get(), nullptr) << "the effect lives while the dialog is entered";
    ExpectSame(CameraSnapshot::Take(), covered);
    StateManager::Instance()->Pop();
    app_.Step(4);
    ASSERT_NE(dialog_->Effect(), nullptr) << "entered again, a new effect";
    // The new effect takes the zoom from the record again, so level 2 is back without any control
    // being touched.
    EXPECT_EQ(Cameras::mini()->orthographicSize, static_cast<float>(Config::CameraScaleLevel()[2]));
    Back(dialog_);
    app_.Step(6);
    ExpectSame(CameraSnapshot::Take(), before);
}

// The running game's screen effects, drawn by a screen-effect component.
class SceneEffects : public ScreenEffects {
  public:
    explicit SceneEffects(RenderScene* scene) : scene_(scene) {}
    void SetColor(float r, float g, float b, float grey, int frames) override {
        scene_->SetColor(r, g, b, grey, frames);
    }
    void SetFlash(float r, float g, float b, float strength, int frames) override {
        scene_->SetFlash(r, g, b, strength, frames);
    }
    void Weather(int kind, int power, int frames) override { scene_->Weather(kind, power, frames); }

  private:
    // Borrowed, not owned: the scene has to stay alive for as long as effects are sent through
    // this adapter.
    RenderScene* scene_;
};

// Edited in the dialog, written with the map, read back and run by the
// interpreter: the camera's picture gets the tone the dialog showed.
TEST_F(PictureDialogTest, AToneMadeHereIsAppliedWhenTheCommandRuns) {
    OpenEffect();
    Page(PictureParm::Tone);
    Drag(1, 50);
    Drag(2, -20);
    Drag(3, 0);
    Drag(4, 30);
    Drag(5, 10);
    Confirm(dialog_);
    app_.Step(4);
    ASSERT_NE(Result<PictureModel>(), nullptr);
    auto store = DataManager::Get<EventDataServer>();
    // Works on a copy of the first event. Its pages are replaced by one page holding only the new
    // command and a closing add line, and the copy then becomes the map's single event, so nothing
    // else runs.
    MapElementModel event = store->Data->MapEventList[0];
    EventPageModel page;
    page.Execute = 3;
    page.CommandList = {*result_, Poly<CommandItemModel>(AddModel())};
    event.PageList = RecordList<EventPageModel>{page};
    store->Data->MapEventList = {event};
    ASSERT_TRUE(store->SaveData());
    // The map is taken from what was saved, so the command passes through writing and reading
    // before the interpreter gets it.
    auto map = SavedMap();

    auto* camera = engine::SceneObject::Create("Game Camera")->AddComponent<engine::Camera>();
    camera->SetEnabled(false);
    auto* scene = camera->Object()->AddComponent<RenderScene>();
    SceneEffects effects(scene);
    FakeHud hud;
    FakeFactory factory;
    FakeCamera gameCamera;
    FakeSound sound;
    FakeMaps maps;
    engine::Random random(5);
    // The map is registered under its own id, and the save below names the same id, so both lead
    // to the same map.
    maps.maps[map->MapID] = *map;
    RuntimePorts ports;
    ports.hud = &hud;
    ports.actors = &factory;
    ports.camera = &gameCamera;
    ports.effects = &effects;
    ports.sound = &sound;
    ports.maps = &maps;
    ports.random = &random;
    auto save = std::make_shared<ArchiveModel>();
    save->variables.assign(20, 0);
    save->switches.assign(20, 0);
    save->mapID = map->MapID;
    EventManager evm(ports, std::make_shared<FakeActor>());
    evm.Init();
    evm.LoadScene(map, save);
    evm.LoadSaveSystem();
    hud.runState = 2;
    // A single update is enough to start the command; the fade itself then advances with the
    // frames stepped below.
    evm.Update(1.0f / 60);
    app_.Step(30);  // longer than the 10 frames of the fade
    EXPECT_TRUE(Near(scene->curMaterial->GetColor("_Color"), Color{0.5f, -0.2f, 0, 0.3f}));
    // The save keeps the numbers as the dialog stored them, 50 and -20, while the material holds
    // them divided by 100.
    EXPECT_EQ(save->color, (std::vector<int>{50, -20, 0, 30}));
    engine::SceneObject::DestroyImmediate(camera->Object());
}

}  // namespace
}  // namespace dialogtest
