/*
 * Shows a transfer record in the dialog's widgets, keeps one map preview on screen to match them,
 * and packs the choices back into the record's integer positions. BindControls fills the lists and
 * loads mapinfo and curMapid, which ShowRecord then needs to select a row and pick a map. Changes
 * of the template box, the page or the target all end in RefreshMapByID, which swaps the shown
 * preview and hands it to Operate. The shared state is lastid, the map last shown, and lastpos,
 * the cell last picked; WriteRecord stores both when the place is given directly.
 */
#include "editor/events/dialogs/JumpUIController.h"

#include <string>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/Config.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/pickers/ValueUIController.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "mapengine/CameraController.h"
#include "mapengine/TileMapManager.h"
#include "ui/List.h"

namespace {
enum Tag : std::uintptr_t { kRow = 1, kCheck, kTarget, kPage, kMapBtn, kXBtn, kYBtn };
// ShowRecord and WriteRecord pad shorter records to this length before they index them by
// JumpParm.
constexpr std::size_t kParms = 6;

// The button holds the index whatever it is; it shows a name only for one of
// the project's variables.
void Hold(ui::Object* button, int index) {
    // The index is stored before the range test, so an index of a deleted variable still survives
    // a round trip through the button.
    if (!button) return;
    button->data = index;
    if (index >= 0 &&
        index < static_cast<int>(SingleData::variables ? SingleData::variables->size() : 0))
        ValueUIController::Bind(button, SingleData::variables, index);
}
}  // namespace

// Page 1 takes the place from variables; any other page, or no view at all, counts as direct.
bool JumpUIController::DirectMode() const {
    return !(view && view->m_c1->SelectedIndex() == 1);
}

bool JumpUIController::TemplateChosen() const {
    return view && view->m_check->Selected();
}

void JumpUIController::BindControls() {
    if (!view) return;
    ui::List* list = view->m_list;
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &JumpUIController::RenderItem);
    list->SetVirtual();
    list->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Keyed(this, kRow, [this, list](ui::EventContext&) {
                          ClickItem(list->SelectedIndex());
                      }));
    // The callbacks copy the button pointer out of this table, because the table is a local that
    // is gone by the time a click arrives.
    struct VarButton {
        EventEditor::UI_textBGLBtn* button;
        Tag tag;
    } const buttons[] = {{view->m_mapIDBtn, kMapBtn}, {view->m_XBtn, kXBtn}, {view->m_YBtn, kYBtn}};
    for (const VarButton& b : buttons)
        if (b.button)
            b.button->OnClick(
                ui::EventCallback::Keyed(this, b.tag, [button = b.button](ui::EventContext&) {
                    ValueUIController::AddUI(button, SingleData::variables,
                                             EventConst::selectVarate);
                }));
    ComboItems events;
    SingleData::InitEventDropBox(events, true);
    view->m_eventdrop->Fill(events);
    ComboItems templates;
    SingleData::InitStuffDropBox(templates);
    view->m_tempdrop->Fill(templates);
    view->m_check->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Keyed(this, kCheck, [this](ui::EventContext&) { CheckChange(); }));

    // The map open in the map editor goes to its file before any map is shown
    // from the files.
    auto store =
        Config::MapPath.empty() ? nullptr : DataManager::Get<EventDataServer>(Config::MapPath);
    // The dialog goes on whether or not the save succeeds. Without an open map curMapid keeps its
    // 0.
    if (store) {
        (void)store->SaveData();
        if (store->Data) curMapid = store->Data->MapID;
    }
    mapinfo = DataManager::Get<MapInfoDataServer>(Config::MapListPath());
}

// Resets the shared state, fills the widgets, and only then lets CheckChange choose the dropdown
// and the map, since that choice is read back from the widgets.
void JumpUIController::ShowRecord() {
    // An old or damaged record may be short: the missing positions read 0.
    if (record.parm.size() < kParms) record.parm.resize(kParms, 0);
    const auto& p = record.parm;
    lastid = -1;
    // An even mode stores a cell in this position, an odd one the index of a variable. Mode 2 with
    // 37 starts at cell 37; mode 3 with 37 starts at cell 0, as 37 is then no cell.
    lastpos = (p[JumpParm::kMode] % 2 == 0) ? p[JumpParm::kCell] : 0;
    RefreshView();
    // Added after the first RefreshView, so the selections it makes do not reach these two
    // listeners. The flag keeps a later ShowRecord from adding them again.
    if (!listening_ && view) {
        listening_ = true;
        view->m_eventdrop->AddListener(
            ui::Events::kChanged,
            ui::EventCallback::Keyed(this, kTarget,
                                     [this](ui::EventContext&) { EventTargetChange(); }));
        view->m_c1->OnChanged(ui::EventCallback::Keyed(
            this, kPage, [this](ui::EventContext&) { CheckChange(); }));
    }
    CheckChange();
}

void JumpUIController::RefreshView() {
    if (!view) return;
    const auto& p = record.parm;
    const int mode = p[JumpParm::kMode];
    // The buttons hold the stored positions whatever the mode, so confirming
    // the variable page untouched writes them back as they were.
    Hold(view->m_mapIDBtn, p[JumpParm::kMap]);
    Hold(view->m_XBtn, p[JumpParm::kCell]);
    Hold(view->m_YBtn, p[JumpParm::kYVariable]);
    // A mode of 2 or 3 means a template, 0 or 1 an event; the remainder by 2 gives the page.
    view->m_check->SetSelected(mode > 1);
    if (mode > 1) {
        view->m_tempdrop->SelectId(p[JumpParm::kTemplate]);
    } else {
        view->m_eventdrop->SelectId(p[JumpParm::kTarget]);
    }
    // The template list has no "none" row: ticking the box shows the first
    // template, which is then what confirming writes, not an empty choice.
    if (auto* stuff = view->m_tempdrop; !stuff->Value() && !stuff->Values().empty())
        stuff->SetSelectedIndex(0);
    // A negative Y variable marks the form where one variable gives the whole place; WriteRecord
    // stores -1 for it.
    view->m_c3->SetSelectedIndex(p[JumpParm::kYVariable] < 0 ? 1 : 0);
    // The remainder of a negative number is negative in C++, so it is shifted back into 0 or 1:
    // mode -3 gives -1, then 1. The silent call avoids a CheckChange in the middle of the refresh;
    // ShowRecord runs one at the end.
    view->m_c1->SetSelectedIndexSilently(((mode % 2) + 2) % 2);
    ui::List* list = view->m_list;
    const int rows =
        mapinfo && mapinfo->maplist ? static_cast<int>(mapinfo->MapList().size()) : 0;
    list->SetNumItems(rows);
    list->RefreshVirtualList();
    if (rows > 0) {
        // The row has to be selected before CheckChange runs, because SelectedMapId reads it to
        // find the hero's map.
        const int row = mapinfo->GetIndex(p[JumpParm::kMap]);
        list->SetSelectedIndex(row);
        list->ScrollToView(row);
    }
}

// The row's text comes from mapinfo at each call; an index outside the list leaves the row alone,
// and a map without a name gets an empty text.
void JumpUIController::RenderItem(int index, ui::Object* row) {
    if (!row || !mapinfo || !mapinfo->maplist) return;
    if (const MapListItemModel* entry = CheckedAt(mapinfo->MapList(), index))
        row->SetText(entry->MapName.value_or(""));
}

int JumpUIController::SelectedMapId() const {
    if (!view || !mapinfo || !mapinfo->maplist) return -1;
    const MapListItemModel* entry = CheckedAt(mapinfo->MapList(), view->m_list->SelectedIndex());
    return entry ? entry->MapID : -1;
}

// Swaps the two dropdowns so that just the one WriteRecord will read is visible. For an event the
// map depends on who is moved, so that part is left to EventTargetChange.
void JumpUIController::CheckChange() {
    if (!view) return;
    if (TemplateChosen()) {
        view->m_tempdrop->SetVisible(true);
        view->m_eventdrop->SetVisible(false);
        view->m_c2->SetSelectedIndex(1);
        // Templates are created on the current map.
        RefreshMapByID(DirectMode() ? curMapid : -1);
    } else {
        view->m_tempdrop->SetVisible(false);
        view->m_eventdrop->SetVisible(true);
        EventTargetChange();
    }
}

void JumpUIController::EventTargetChange() {
    if (!view) return;
    // An empty choice compares unequal to the text, so having nothing selected is treated like an
    // ordinary event and not like the hero.
    const bool hero = view->m_eventdrop->Value() == std::string("0");
    view->m_c2->SetSelectedIndex(hero ? 0 : 1);
    // Places taken from variables are unknown until the command runs, so -1 is passed to hide the
    // preview.
    if (!DirectMode()) {
        RefreshMapByID(-1);
        return;
    }
    // Only the hero changes maps; events move within the current one.
    RefreshMapByID(hero ? SelectedMapId() : curMapid);
}

void JumpUIController::ClickItem(int row) {
    if (!mapinfo || !mapinfo->maplist) return;
    if (const MapListItemModel* entry = CheckedAt(mapinfo->MapList(), row))
        RefreshMapByID(entry->MapID);
}

// Null both for a map never built and for one whose reference no longer yields an object, so
// callers test the result.
TileMapManager* JumpUIController::MapView(int mapid) const {
    auto it = maptable.find(mapid);
    return it == maptable.end() ? nullptr : it->second.Get();
}

// The map shown before is hidden first, so an id that cannot be shown leaves no stale preview
// behind. Going from map 3 to map 5 hides 3 and builds 5; going back finds 3 in maptable and
// builds nothing. Asking for the map already shown hides it and brings it straight back.
void JumpUIController::RefreshMapByID(int mapid) {
    if (TileMapManager* last = MapView(lastid)) {
        last->Object()->SetActive(false);
        last->SetIsOperateMap(false);
    }
    TileMapManager* map = MapView(mapid);
    if (!map) {
        const MapListItemModel* entry = mapinfo ? mapinfo->GetMapByID(mapid) : nullptr;
        if (!entry) return;
        // The file is named from the id, never from a stored path.
        map = TileMapManager::GenerateMap(Config::DataLibFolder() + entry->FileName());
        if (!map) return;
        maptable[mapid] = engine::Ref<TileMapManager>(map);
    }
    map->Object()->SetActive(true);
    // Set only once a map is really shown; direct mode stores this id in the record.
    lastid = mapid;
    Operate(*map);
}

// Expects a map that is already active. It can run many times on one map: each call sets the cell,
// the callback and the camera limits anew.
void JumpUIController::Operate(TileMapManager& map) {
    map.SetIsOperateMap(true);
    // The cell the record holds is shown until another is picked.
    map.ShowCell(lastpos);
    // The map holds on to this callback, so it goes through a reference that is checked on each
    // click instead of a bare pointer to the dialog.
    map.SetEventClick([self = engine::Ref<JumpUIController>(this)](int type, int index) {
        if (JumpUIController* dialog = self.Get()) dialog->ClickEvent(type, index);
    });
    // The map reaches right and down from the origin: 20 by 15 tiles give x from 0 to 20 and y
    // from -15 to 0.
    CameraController::Inst()->SetPosLimit({0, -static_cast<float>(map.MapTilesHeight()), 0},
                                          {static_cast<float>(map.MapTilesWidth()), 0, 0});
}

void JumpUIController::ClickEvent(int clicktype, int index) {
    (void)clicktype;
    // A touch beside the map keeps the cell picked before.
    if (index < 0) return;
    lastpos = index;
}

// Every check comes before the first position is written, so a refused confirm changes nothing in
// the record except its padding.
bool JumpUIController::WriteRecord(JumpModel& out) {
    if (out.parm.size() < kParms) out.parm.resize(kParms, 0);
    auto& p = out.parm;
    const bool direct = DirectMode();
    const bool stuff = TemplateChosen();
    const EventEditor::UI_DropdownList* combo =
        view ? (stuff ? view->m_tempdrop : view->m_eventdrop) : nullptr;
    // A missing view also ends here, which is why the variable branch below can use view without
    // testing it.
    if (!combo || !combo->Value()) {
        PopupManager::ShowMessage(EventConst::SelectCantEmpty);
        return false;
    }
    const int target = combo->SelectedId();
    // A template's id may equal the hero's number, so the id means the hero only when no template
    // is chosen.
    const bool hero = !stuff && target == EventTarget::kHero;
    if (direct) {
        // The hero's destination is a map of the list: without one there is
        // no map to store.
        if (hero && (!mapinfo || !mapinfo->GetMapByID(lastid))) {
            PopupManager::ShowMessage(EventConst::SelectCantEmpty);
            return false;
        }
    } else {
        const bool oneVariable = view->m_c3->SelectedIndex() == 1;
        const auto x = ValueUIController::HeldIndex(view->m_XBtn);
        const auto map = ValueUIController::HeldIndex(view->m_mapIDBtn);
        const auto y = ValueUIController::HeldIndex(view->m_YBtn);
        // The Y variable is demanded only in the two-variable form. With one variable, X held as 4
        // and map as 2 are stored as cell 4, map 2 and Y -1.
        if (!x || *x < 0 || !map || *map < 0 || (!oneVariable && (!y || *y < 0))) {
            PopupManager::ShowMessage(EventConst::PleaseSelectValueId);
            return false;
        }
        p[JumpParm::kCell] = *x;
        p[JumpParm::kMap] = *map;
        p[JumpParm::kYVariable] = oneVariable ? -1 : *y;
    }
    // A template placed by variables gives 1 + 2 = 3, which RefreshView splits again: 3 is above
    // 1, so a template, and its remainder by 2 is 1, so the variable page.
    p[JumpParm::kMode] = (direct ? 0 : 1) + (stuff ? 2 : 0);
    p[JumpParm::kTarget] = target;
    // The Y variable is left as it was, since a direct place does not use it.
    if (direct) {
        p[JumpParm::kCell] = lastpos;
        p[JumpParm::kMap] = lastid;
    }
    return true;
}

void JumpUIController::OnEnter() {
    // Has to be worked out before the lease is taken, because an empty lease together with a map
    // already shown is what marks a return.
    const bool again = lease_.has_value() == false && lastid >= 0;
    if (!lease_) lease_.emplace(view, false);
    CommandDialog::OnEnter();
    // Entered again after a screen above it closed: the map shown before
    // takes the taps again.
    if (again)
        if (TileMapManager* map = MapView(lastid)) {
            map->Object()->SetActive(true);
            Operate(*map);
        }
}

// The map gives up the taps before the lease goes, so that the click action and limits the lease
// puts back are the last ones set.
void JumpUIController::OnExit() {
    if (TileMapManager* map = MapView(lastid)) {
        map->SetIsOperateMap(false);
        map->Object()->SetActive(false);
    }
    lease_.reset();
    CommandDialog::OnExit();
}

void JumpUIController::DestoryMaps() {
    // The references may already be empty, so each is tested; clearing the table afterwards makes
    // MapView return null for every id.
    for (auto& [id, map] : maptable)
        if (TileMapManager* m = map.Get()) m->Dispose();
    maptable.clear();
}

void JumpUIController::OnDispose() {
    DestoryMaps();
    CommandDialog::OnDispose();
}
