// What the save game holds beyond what commands write into it while they run: the
// actors' positions and facings, the hero, the countdown and the play time; and how
// a game's global state is put back when it is entered.
#include "data/CheckedAccess.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "runtime/events/EventManager.h"

namespace {
int DirFrameToInt(const MapActor& actor) {
    return actor.Facing() * 4 + actor.Frame();
}
}  // namespace

void EventManager::SaveEventPosDir() {
    if (!savedata || !mapdata) return;
    for (const auto& [id, actor] : eventDic) {
        auto& record = savedata->GetEvent(mapdata->MapID, id);
        if (actor->clone) {
            // Copies are not made again on the next load; a later copy that gets
            // the same id must start with its self switches off.
            record.indepenes = 0;
            continue;
        }
        record.pos = mapdata->GetIndex(actor->Position());
        record.dir = DirFrameToInt(*actor);
        record.speed = static_cast<int>(actor->MoveSpeed());
        record.frequ = actor->MoveFrequency();
    }
}

void EventManager::SaveProgress() {
    if (!savedata) return;
    SaveEventPosDir();
    if (hero_ && mapdata) {
        savedata->pos = mapdata->GetIndex(hero_->Position());
        savedata->dir = DirFrameToInt(*hero_);
        savedata->speed = static_cast<int>(hero_->MoveSpeed());
    }
    savedata->timer = static_cast<int>(timer);
    savedata->gt = static_cast<int>(gametimer);
}

void EventManager::LoadSaveEvent() {
    if (!savedata || !mapdata) return;
    for (const auto& [id, actor] : eventDic) {
        if (id == 0) continue;
        ArchiveModel::EventModel saved = savedata->GetEvent(mapdata->MapID, id);
        // Saves are shared by every game on the machine: a facing, speed or
        // frequency out of range is left as the page set it.
        if (saved.dir >= 4 * eDir::kCount) saved.dir = -1;
        if (saved.frequ >= static_cast<int>(Config::MoveFrequency.size())) saved.frequ = -1;
        if (saved.speed > Config::MoveSpeed.back()) saved.speed = -1;
        if (saved.pos >= CellCount(*mapdata)) saved.pos = -1;
        actor->SetSave(saved);
    }
}

void EventManager::LoadSaveSystem() {
    if (!savedata) return;
    ComThreadList.clear();
    ++comGeneration_;
    const auto tone = [&](int i) {
        return static_cast<float>(CheckedGet(savedata->color, i, 0)) * 0.01f;
    };
    if (ports_.effects) {
        ports_.effects->SetColor(tone(0), tone(1), tone(2), tone(3), 0);
        ports_.effects->Weather(savedata->weather, savedata->power, 0);
    }
    if (ports_.sound) {
        const std::string bgm = savedata->Bgm.value_or("");
        if (savedata->bp != 1 || bgm.empty() || !PathHelper::IsBareName(bgm)) {
            ports_.sound->Pause(0);
        } else {
            ports_.sound->Stop(0);
            ports_.sound->Play(0, bgm);
        }
        const std::string evn = savedata->Evn.value_or("");
        if (savedata->ep != 1 || evn.empty() || !PathHelper::IsBareName(evn))
            ports_.sound->Pause(1);
        else
            ports_.sound->Play(1, evn);
    }
    if (ports_.hud) {
        ports_.hud->ShowInfo(savedata->hphide != 1);
        ports_.hud->ShowInput(savedata->inputhide != 1);
    }
    gametimer = static_cast<float>(savedata->gt);
    if (savedata->timer > 0)
        StartTimer(savedata->timer);
    else
        StopTimer();
    if (ports_.hud) {
        ports_.hud->HideAllImg();
        for (const auto& img : savedata->imgs) {
            if (img.ii.size() < 7 || !ArchiveModel::IsPictureNumber(img.ii[0])) continue;
            const std::string path = img.path.value_or("");
            if (!PathHelper::IsBareName(path)) continue;
            const core::Vec2* pivot = CheckedAt(Config::pivot, img.ii[6]);
            ports_.hud->ShowImage(img.ii[0], path, static_cast<float>(img.ii[1]),
                                  static_cast<float>(img.ii[2]), static_cast<float>(img.ii[3]),
                                  static_cast<float>(img.ii[4]), pivot ? *pivot : Config::pivot[0],
                                  static_cast<float>(img.ii[5]));
        }
    }
    // The map load queued the parallel common events that the first step above
    // dropped; check again so they run after a load.
    CheckComEvent();
}

bool EventManager::WearEqui(int role, int par, int id) {
    if (!SingleData::role) return false;
    const SEquiModel* slot = CheckedAt(SingleData::role->equips, par);
    if (slot && slot->freeze == 1) return false;
    auto actor = SingleData::GetActor(role);
    if (!actor) return false;
    int* equipped = CheckedAt(actor->equis, par);
    if (!equipped) return false;
    *equipped = id;
    return true;
}

bool EventManager::CheckEqui(int type, int id) const {
    if (type == 0) {
        if (!savedata) return false;
        for (int b = 0; b < 2; ++b) {
            const ButtonBind* bind = CheckedAt(savedata->btnsc, b);
            if (bind && bind->type == 2 && bind->id == id) return true;
        }
        return false;
    }
    const ActorModel* actor = SingleData::actor.get();
    if (!actor) return false;
    if (type == 1) return CheckedGet(actor->equis, 0, -1) == id;
    if (type == 2) {
        for (std::size_t s = 1; s < actor->equis.size(); ++s)
            if (actor->equis[s] == id) return true;
    }
    return false;
}
