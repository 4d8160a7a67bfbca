/*
 * Fills one form for two jobs, chosen by the Modify flag of the Info it is opened with. Setup
 * binds the fields either to the stored map or to slider ranges and the ratio rules for a new one,
 * and the confirm click then branches the same way. The entry handed in is shared with the opener
 * and carries the name and id, while size, tileset, picture and music go into the map file. Files
 * are chosen through replaceable picker functions that answer later through a callback, so each
 * answer first checks that the dialog still exists.
 */
#include "editor/map/MapCreateUIController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/map/MapListUIController.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectImgUIController.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_Input.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "ui/Event.h"

namespace {

// None is stored as null; an empty name means none to every reader too.
Text FileOrNull(const EventEditor::UI_textBGLBtn* button) {
    auto path = button ? button->apath() : std::nullopt;
    if (!path || path->empty()) return std::nullopt;
    return path;
}

std::string Shown(const EventEditor::UI_textBGLBtn* button) {
    return button ? button->apath().value_or("") : std::string();
}

// Drops the fraction, so a slider at 63.9 gives 63 cells.
int Whole(const EventEditor::UI_SliderInput* slider) {
    return slider ? static_cast<int>(std::trunc(slider->value)) : Config::MapMinWidth;
}

}  // namespace

MapCreateUIController::Services MapCreateUIController::DefaultSeams() {
    Services s;
    s.pickImage = [](BaseController* parent, const std::string& folder, const std::string& current,
                     std::function<void(std::optional<std::string>)> picked) {
        SelectImgUIController::Open(folder, current, std::move(picked), parent);
    };
    s.pickSound = [](BaseController* parent, const std::string& folder, const std::string& current,
                     std::function<void(std::optional<std::string>)> picked) {
        SelectAudioUIController::Open(folder, current, std::move(picked), parent);
    };
    return s;
}

// Built on first use and shared by all dialogs. Assigning to the returned reference changes which
// pickers later clicks open.
MapCreateUIController::Services& MapCreateUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

void MapCreateUIController::OnInit() {
    if (const auto* info = data.Get<Info>("MapCreateUIController")) {
        model = info->model;
        modify = info->Modify;
    }
    uiType = UIType::Normal;
    view_ = EventEditor::UI_CreatePanel::CreateInstance();
    if (!view_) {
        engine::Log::Warn("the map properties dialog's view cannot be built");
        // An empty component stands in, so the base setup still has a view to work with. view_
        // stays null, which is what ClickConfirm and the picker answers test for.
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
        return;
    }
    mview = view_;
    BaseController::OnInit();
    if (!model) {
        engine::Log::Warn("the map properties dialog was opened without a map entry");
        return;
    }
    auto& v = *view_;
    v.m_sceneName->setText(model->MapName.value_or(""));
    v.m_id->SetText("ID:" + std::to_string(model->MapID));
    v.m_createBtn->OnClick(
        ui::EventCallback::Keyed(this, 20, [this](ui::EventContext&) { ClickConfirm(); }));
    model->MapPath = model->FileName();
    // Must run before anything reads Config::MapPath: the modify branch below and both confirm
    // paths depend on it.
    Config::OpenMap(model->MapID);

    ComboItems tilesets;
    SingleData::InitTilesetDropBox(tilesets);
    // The first tileset is the starting choice; in modify mode SelectId replaces it with the map's
    // own further down.
    v.m_bgName->Fill(tilesets);
    if (!tilesets.values.empty())
        v.m_bgName->SetValue(tilesets.values.front());
    else
        v.m_bgName->SetText("");
    v.m_far->OnClick(ui::EventCallback::Keyed(this, 21, [this](ui::EventContext&) {
        // The picker may answer after this dialog is gone. The reference then yields null and the
        // answer is dropped, where a captured this would dangle.
        auto ref = engine::Ref<MapCreateUIController>(this);
        Seams().pickImage(this, Config::ParallaxLibFolder(), Shown(view_->m_far),
                          [ref](std::optional<std::string> picked) {
                              if (auto* self = ref.Get()) self->ApplyParallax(picked);
                          });
    }));
    v.m_music->OnClick(ui::EventCallback::Keyed(this, 22, [this](ui::EventContext&) {
        auto ref = engine::Ref<MapCreateUIController>(this);
        Seams().pickSound(
            this, Config::AudioBGMLibFolder(), Shown(view_->m_music),
            [ref](std::optional<std::string> picked) {
                auto* self = ref.Get();
                // No value means the picker was cancelled and the current music stays. An empty
                // name is a real answer, none, and clears the button.
                if (!self || !picked || !self->view_ || !self->view_->m_music) return;
                self->view_->m_music->setApath(picked->empty() ? std::nullopt : picked);
            });
    }));

    if (modify) {
        setTitle(EventConst::ModifyMap);
        auto store = DataManager::Init<EventDataServer>(Config::MapPath);
        const MapInfoModel& map = *store->Data;
        // Layers are stored as one entry per cell, so the size of an existing map is shown but
        // cannot be dragged. This branch returns before the ratio handlers are attached.
        for (auto* slider : {v.m_width, v.m_heigh}) slider->SetTouchable(false);
        v.m_heigh->setText(std::to_string(map.Height));
        v.m_width->setText(std::to_string(map.Width));
        v.m_music->setApath(map.music);
        v.m_far->setApath(map.FarImg);
        v.m_bgName->SelectId(map.TileID);
        v.m_createBtn->SetText(EventConst::Modify);
        return;
    }
    setTitle(EventConst::CreateMap);
    v.m_width->Init(Config::MapMinWidth, Config::MapMaxWidth);
    v.m_heigh->Init(Config::MapMinHeight, Config::MapMaxHeight);
    // The ratio is width divided by height. With a picture of 1280 by 640 it is 2, so a height of
    // 30 sets the width to 60; a height of 60 asks for 120 and is clamped to the width's maximum.
    v.m_heigh->ValueChange.Add(ui::EventCallback::Keyed(this, 23, [this](ui::EventContext&) {
        KeepRatio(view_->m_width, view_->m_heigh->value * ratio);
    }));
    v.m_width->ValueChange.Add(ui::EventCallback::Keyed(this, 24, [this](ui::EventContext&) {
        // Tested here because the division happens before KeepRatio can check the ratio, which is
        // 0 until a picture has been loaded.
        if (ratio > 0) KeepRatio(view_->m_heigh, view_->m_width->value / ratio);
    }));
    // Switching the chain on applies the ratio at once, with the height as the side that stays.
    // Switching it off changes nothing, since KeepRatio requires the button to be selected.
    v.m_chain_btn->AddListener(ui::Events::kChanged,
                               ui::EventCallback::Keyed(this, 25, [this](ui::EventContext&) {
                                   KeepRatio(view_->m_width, view_->m_heigh->value * ratio);
                               }));
    v.m_music->setApath(std::nullopt);
    v.m_far->setApath(std::nullopt);
}

// Does nothing unless the chain button is selected and a ratio is known. The value is clamped
// first and truncated afterwards.
void MapCreateUIController::KeepRatio(EventEditor::UI_SliderInput* target, float value) {
    if (!target || !view_ || !view_->m_chain_btn->Selected() || ratio <= 0)
        return;
    // SetValue raises no change, so the other slider's rule does not fire back.
    const float clamped = std::clamp(value, target->minValue, target->maxValue);
    target->SetValue(std::trunc(clamped));
}

// Leaves everything as it is on a cancelled pick. Otherwise it stores the file, or null for none,
// and loads the picture just to learn its proportions; the chain button is offered when that
// succeeds.
void MapCreateUIController::ApplyParallax(const std::optional<std::string>& file) {
    if (!file || !view_) return;
    view_->m_far->setApath(file->empty() ? std::nullopt : file);
    const std::string shown = Shown(view_->m_far);
    std::optional<engine::Image> picture;
    if (!shown.empty()) picture = engine::Image::Load(Config::ParallaxLibFolder() + shown);
    if (picture && !picture->Empty()) {
        ratio = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
        view_->m_chain_btn->SetVisible(true);
    } else {
        view_->m_chain_btn->SetVisible(false);
    }
}

void MapCreateUIController::ClickConfirm() {
    if (!model || !view_) return;
    // The name belongs to the list entry and not to the map record, so it is set before the
    // branch. ConfirmNew relies on this when it copies the entry into the list.
    model->MapName = view_->m_sceneName->text();
    if (modify)
        ConfirmModify();
    else
        ConfirmNew();
}

void MapCreateUIController::ConfirmModify() {
    auto store = DataManager::Init<EventDataServer>(Config::MapPath);
    MapInfoModel& map = *store->Data;
    map.FarImg = FileOrNull(view_->m_far);
    map.music = FileOrNull(view_->m_music);
    // A negative id means that no tileset is selected; the map then keeps the one it has.
    if (view_->m_bgName->SelectedId() >= 0)
        map.TileID = view_->m_bgName->SelectedId();
    if (auto saved = DataManager::Save<EventDataServer>(); !saved) {
        // Returning here keeps the dialog open with its fields, so the user can confirm again.
        PopupManager::ShowMessage(EventConst::SaveFail, true);
        return;
    }
    data = Info{model, true};
    BaseController::ClickConfirm();
}

// The order is map file, list entry, list file. A failed map write therefore returns before the
// list gains an entry without a file behind it. A failed list write is reported, but the editor
// still opens because the entry is already in the list.
void MapCreateUIController::ConfirmNew() {
    auto list = DataManager::Get<MapInfoDataServer>();
    // Valid ids run from 0 to MaxMapCount - 1.
    if (!list || model->MapID < 0 || model->MapID >= Config::MaxMapCount) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    MapInfoModel map;
    map.MapID = model->MapID;
    map.Width = Whole(view_->m_width);
    map.Height = Whole(view_->m_heigh);
    // A project without tilesets draws the built-in empty one (any unknown id).
    map.TileID = std::max(view_->m_bgName->SelectedId(), 0);
    map.FarImg = FileOrNull(view_->m_far);
    map.music = FileOrNull(view_->m_music);
    // Each of the three layers is a flat array with one entry per cell, -1 meaning no tile. A map
    // of 20 by 15 gets three arrays of 300 entries.
    const std::size_t cells = static_cast<std::size_t>(map.Width) * map.Height;
    map.MapTileList = std::vector<std::vector<int>>(3, std::vector<int>(cells, -1));
    if (auto saved = DataManager::SaveDataByGeneralJson(Config::MapPath, map); !saved) {
        PopupManager::ShowMessage(EventConst::SaveFail, true);
        return;
    }
    if (!list->AddItem(*model)) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    const int mapId = model->MapID;
    if (auto saved = list->SaveData(); !saved)
        PopupManager::ShowMessage(EventConst::SaveFail, true);
    // The editor takes this dialog's place, so going back from it does not lead here. A null
    // result means no editor could be made, and the dialog closes as on a return.
    if (UState* editor = MapListUIController::Seams().createMapEditor(mapId)) {
        StateManager::Instance()->Replace(editor, true);
        return;
    }
    engine::Log::Info("the map editor is not part of this build: map " + std::to_string(mapId));
    BaseController::ClickReturn();
}
