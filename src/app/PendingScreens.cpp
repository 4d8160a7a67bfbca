/*
 * Builds the title as one view sized to the normal layer, a black rectangle with an optional
 * picture over it, and ties the game run to that view's life. Loading comes first on init and
 * unloading last on dispose, so the view and its controller exist only while the run is loaded.
 * Firing in between pushes the HUD screen on top.
 */
#include "app/PendingScreens.h"

#include "data/Config.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "frame/StateManager.h"
#include "frame/UIRoot.h"
#include "frame/views/EventEditorViews.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/input/GameInputUICtrl.h"
#include "services/images/GM.h"
#include "ui/Image.h"
#include "ui/Loader.h"
#include "ui/TextField.h"
#include "ui/Texture.h"

void PendingGameTitle::OnInit() {
    // The run's presentation (the game's UI package among it) is ready before
    // the controller binds to the title.
    GameLaunch::Load();
    ui::Component* layer = UIRoot::NormalRoot();
    mview = std::make_shared<ui::Component>();
    mview->name = "Title";
    mview->SetSize(layer->Width(), layer->Height());
    auto black = std::make_shared<ui::Graph>();
    black->DrawRect(layer->Width(), layer->Height(), 0, {0, 0, 0, 0}, {0, 0, 0, 255});
    mview->AddChild(black);
    // The picture's name is the second entry of aiList, so a list of one, or no system data, gives
    // an empty name and leaves the screen black.
    const SystemModel* sys = SingleData::system.get();
    const std::string image = sys && sys->aiList.size() > 1 ? sys->aiList[1] : std::string();
    if (!image.empty()) {
        if (auto texture = GM::Texture(Config::TitleLibFolder() + image)) {
            auto picture = std::make_shared<ui::Loader>();
            picture->SetSize(layer->Width(), layer->Height());
            picture->fill = ui::LoaderFill::Scale;
            picture->align = ui::AlignH::Center;
            picture->valign = ui::AlignV::Middle;
            picture->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(texture)));
            mview->AddChild(picture);
        }
    }
    // Runs last, so the base start finds mview already filled.
    GameBaseUICtrl::OnInit();
}

void PendingGameTitle::FireClick() {
    // A press that arrives while this screen isn't running is dropped, so it can't push a second
    // HUD over the first.
    if (!isRunning()) return;
    StateManager::Instance()->Push(GameBaseUICtrl::CreateK<GameRunUICtrl>(GameRunUICtrl::Info{}));
}

void PendingGameTitle::OnDispose() {
    GameBaseUICtrl::OnDispose();
    GameInputUICtrl::Dispose();
    GameLaunch::Unload();
}
