// The map editor's event layer: taps open the event editor, long presses open
// the option pop (start point, copy, paste, delete, cut), and the run button
// starts a test play of the whole project.
#include <cstdio>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/map/MapEditorUIController.h"
#include "engine/Log.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "ui/List.h"
#include "ui/Root.h"

MapEditorUIController::Services MapEditorUIController::DefaultSeams() {
    Services s;
    s.openEventEditor = [](const MapElementModel&, Callback, int) -> UState* { return nullptr; };
    s.createTitleScreen = []() -> UState* { return nullptr; };
    return s;
}

MapEditorUIController::Services& MapEditorUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

bool MapEditorUIController::IsHeroPos(int index) const {
    return systemdata && systemdata->StartMapID == model.MapID && systemdata->StartPos == index;
}

void MapEditorUIController::ShowHeads() {
    if (!mapmanager) return;
    mapmanager->RefreshHead();
    if (systemdata && systemdata->StartMapID == model.MapID)
        mapmanager->SetEventHead(systemdata->StartPos, "hero", 0);
}

void MapEditorUIController::ClickEventElement(int clickType, int index) {
    if (clickType == 2) {
        Press_MapElement(index);
    } else if (clickType == 1) {
        if (fingerState == 1)
            PressStop_MapElement(index);
        else
            Click_MapElement(index);
    }
}

void MapEditorUIController::OpenEditor(const MapElementModel& event, int link, bool stuff) {
    auto ref = engine::Ref<MapEditorUIController>(this);
    Callback done = [ref, stuff](const ScreenData& result) {
        if (auto* self = ref.Get())
            stuff ? self->StuffCallBack(result) : self->EventCallBack(result);
    };
    if (UState* editor = Seams().openEventEditor(event, std::move(done), link)) {
        StateManager::Instance()->Push(editor);
        return;
    }
    engine::Log::Info("the event editor is not part of this build");
}

void MapEditorUIController::Click_MapElement(int index) {
    if (index < 0 || IsHeroPos(index) || !eventdata) return;
    if (MapElementModel* event = eventdata->GetElementModel(index)) {
        if (event->link < 0) {
            OpenEditor(DeepCopy::CopyOjbect(*event), 0, false);
            return;
        }
        const MapElementModel* stuff = SingleData::GetStuff(event->link);
        if (!stuff) {
            PopupManager::ShowMessage(EventConst::CantEditTempLost, true);
            return;
        }
        MapElementModel copy = DeepCopy::CopyOjbect(*stuff);
        copy.Name = event->Name;
        copy.Id = event->Id;
        copy.link = event->link;
        lastPressIndex = index;
        OpenEditor(copy, 1, true);
        return;
    }
    const int id = eventdata->GetNewID();
    if (id < 0) {
        // Every event id of the map is in use: no event could be told apart.
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    MapElementModel fresh;
    fresh.Pos = index;
    fresh.Id = id;
    char name[16];
    std::snprintf(name, sizeof name, "Ev%03d", id);
    fresh.Name = std::string(name);
    fresh.tag = -1;
    fresh.link = -1;
    fresh.PageList = std::vector<EventPageModel>{EventPageModel()};
    OpenEditor(fresh, 0, false);
}

void MapEditorUIController::EventCallBack(const ScreenData& result) {
    const auto* event = result.Holds<MapElementModel>() ? result.Get<MapElementModel>() : nullptr;
    if (!event || !eventdata) return;
    if (!eventdata->AddEvent(*event)) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    ShowHeads();
}

void MapEditorUIController::StuffCallBack(const ScreenData& result) {
    const auto* returned =
        result.Holds<MapElementModel>() ? result.Get<MapElementModel>() : nullptr;
    if (!returned || !eventdata) return;
    MapElementModel copy = *returned;
    if (lastPressIndex != -1) {
        MapElementModel* event = eventdata->GetElementModel(lastPressIndex);
        if (!event) return;
        event->Name = copy.Name;
        if (copy.link < 0) {
            // Unlinked in the editor: the event keeps the pages it was shown.
            event->link = -1;
            event->PageList = copy.PageList;
            event->tag = copy.tag;
            ShowHeads();
            return;
        }
        const MapElementModel* stuff = SingleData::GetStuff(copy.link);
        if (!stuff) return;
        copy.Name = stuff->Name;
        copy.Id = stuff->Id;
        copy.link = -1;
    }
    if (stuffdata) stuffdata->Refresh(copy);
    if (view && view->m_elist) view->m_elist->RefreshVirtualList();
    ShowHeads();
}

void MapEditorUIController::Press_MapElement(int index) {
    if (index < 0 || !eventdata) return;
    lastPressIndex = index;
    fingerState = 1;
    if (eventdata->GetElementModel(index) || IsHeroPos(index)) {
        if (view && view->m_c2) view->m_c2->SetSelectedIndex(1);
        return;
    }
    if (view && view->m_c2) view->m_c2->SetSelectedIndex(2);
    ShowCellInfo(index);
}

void MapEditorUIController::PressStop_MapElement(int index) {
    fingerState = 0;
    if (view && view->m_c2) view->m_c2->SetSelectedIndex(2);
    ShowCellInfo(index >= 0 ? index : lastPressIndex);
}

void MapEditorUIController::ShowCellInfo(int index) {
    if (!view || !view->m_info || !eventdata || index < 0) return;
    const int width = std::max(eventdata->Data->Width, 1);
    char line[48];
    std::snprintf(line, sizeof line, "%02d,%02d %d", index % width, index / width, index);
    view->m_info->SetText(line);
}

void MapEditorUIController::PopMenuCLick(ui::EventContext& ctx) {
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    const int k =
        item && *item && view && view->m_optionpop ? view->m_optionpop->GetChildIndex(*item) : -1;
    if (!eventdata || lastPressIndex < 0) return;
    const int cell = lastPressIndex;
    const bool occupied = eventdata->GetElementModel(cell) != nullptr;
    auto close = [this] {
        if (view && view->m_c2) view->m_c2->SetSelectedIndex(0);
    };
    switch (k) {
        case 0:
            if (occupied) {
                PopupManager::ShowMessage(EventConst::CantSetStartPos, true);
                return;  // the pop stays open
            }
            if (systemdata && !IsHeroPos(cell)) {
                if (systemdata->StartMapID == model.MapID)
                    mapmanager->MoveEventHead(systemdata->StartPos, cell);
                else
                    mapmanager->SetEventHead(cell, "hero", 0);
                systemdata->StartMapID = model.MapID;
                systemdata->StartPos = cell;
            }
            break;
        case 1:
            if (!eventdata->Copy(cell)) PopupManager::ShowMessage(EventConst::NoDataCopy, true);
            break;
        case 2:
            if (!SingleData::eventcopy) {
                PopupManager::ShowMessage(EventConst::NoDataPaste, true);
            } else if (eventdata->Paste(cell)) {
                ShowHeads();
            }
            break;
        case 3:
            if (!eventdata->Remove(cell)) {
                PopupManager::ShowMessage(EventConst::NoDataDele, true);
            } else {
                mapmanager->RemoveHeadIcon(cell);
            }
            break;
        case 4:
            if (!eventdata->Cut(cell)) {
                PopupManager::ShowMessage(EventConst::NoDataShear, true);
            } else {
                mapmanager->RemoveHeadIcon(cell);
            }
            break;
        default:
            break;
    }
    close();
}

void MapEditorUIController::RunClick() {
    Config::isDebug = true;
    for (auto saved :
         {DataManager::Save<SystemDataServer>(), eventdata ? eventdata->SaveData() : Status{},
          DataManager::Save<MapInfoDataServer>()})
        if (!saved) PopupManager::ShowMessage(EventConst::SaveFail, true);
    UState* title = Seams().createTitleScreen();
    if (!title) {
        Config::isDebug = false;
        engine::Log::Info("the game's screens are not part of this build; no test play");
        return;
    }
    ui::Root::Inst().SetButtonSound("");
    // Landscape unless the project's portrait switch is on.
    const bool portrait =
        systemdata && systemdata->menuSwitch.size() > 4 && systemdata->menuSwitch[4];
    Config::isLand = !portrait;
    StateManager::Instance()->Push(title);
}
