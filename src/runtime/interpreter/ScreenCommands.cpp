// The camera and the screen effects, the system operations and shops.
#include <cmath>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "runtime/events/EventManager.h"
#include "runtime/interpreter/CommandTable.h"
#include "runtime/interpreter/Params.h"

namespace Commands {

// The effect code decides what parameters 1 to 4 mean. Zoom, tone and weather are also written to
// the save, even without a camera or effects port; follow, move, flash and shake are not.
void Execute(EventExecuteUpdate& run, const PictureModel& item) {
    using namespace PictureParm;
    const Params<6> parm(item.parm);
    EventManager& evm = *run.evmanager;
    GameCamera* camera = evm.Ports().camera;
    ScreenEffects* effects = evm.Ports().effects;
    // Turns the "this event" code into the running event's id. The result may be null, so each use
    // tests it.
    auto actorOf = [&](int id) -> MapActor* {
        return evm.Actor(id == EventTarget::kThisEvent ? run.eventid : id);
    };
    // Records hold whole percentages, the effects take fractions: 50 becomes 0.5.
    auto percent = [&](int i) { return static_cast<float>(parm[i]) * 0.01f; };
    const int frames = CommandFrames(parm[kFrames]);
    switch (parm[kEffect]) {
        case Follow:
            if (MapActor* actor = actorOf(parm[1]); actor && camera)
                camera->SetFollow(actor, frames);
            return;
        case Zoom: {
            // The list is kept in a named local because level points into it and is still used
            // further down.
            const auto levels = Config::CameraScaleLevel();
            const int* level = CheckedAt(levels, parm[1]);
            if (!level || !evm.savedata) return;
            // The save holds the index into the level list, while the camera receives the level
            // found there.
            evm.savedata->scale = parm[1];
            if (camera) camera->SetScale(static_cast<float>(*level), frames);
            if (parm[kWait] == 1) {
                RunWait wait;
                wait.kind = WaitKind::CameraZoom;
                run.SetWait(wait);
            }
            return;
        }
        case Move: {
            core::Vec3 point;
            // Parameter 1 is either the marker for a fixed point, given by parameters 2 and 3, or
            // an actor's id. An unknown actor ends the command before the camera or the wait is
            // touched.
            if (parm[1] == kPointTarget) {
                point = core::Vec3{static_cast<float>(parm[2]), static_cast<float>(parm[3]), 0};
            } else if (MapActor* actor = actorOf(parm[1])) {
                point = actor->Position();
            } else {
                return;
            }
            if (camera) {
                // Following is dropped before the move starts, so that a followed actor does not
                // compete with the target point.
                camera->SetFollow(nullptr, 0);
                camera->SetPos(point, frames);
            }
            if (parm[kWait] == 1) {
                RunWait wait;
                wait.kind = WaitKind::CameraMove;
                run.SetWait(wait);
            }
            return;
        }
        case Tone:
            // The save keeps the raw percentages; only the effects port gets the converted
            // fractions.
            if (evm.savedata) evm.savedata->color = {parm[1], parm[2], parm[3], parm[4]};
            if (effects) effects->SetColor(percent(1), percent(2), percent(3), percent(4), frames);
            return;
        case Flash:
            if (effects) effects->SetFlash(percent(1), percent(2), percent(3), percent(4), frames);
            return;
        case Shake: {
            // Speeds 10 and up would make cycles of no length.
            const long long tenths = 10LL - parm[kShakeSpeed];
            if (tenths <= 0 || !camera) return;
            const float speed = static_cast<float>(tenths) * 0.1f;
            // Rounds up to whole cycles: a duration of 1 at 0.7 per cycle is about 1.43, so 2
            // cycles. The small subtraction stops float error from adding one, as when 2.00001
            // would become 3.
            const double wanted =
                std::ceil(evm.FrameTime() * static_cast<float>(frames) / speed - 1e-4f);
            // Zero frames give a value that is not positive and so no cycles. The cap of a million
            // keeps the conversion to int in range.
            const int cycles = wanted > 0 ? static_cast<int>(std::min(wanted, 1e6)) : 0;
            // The shake is horizontal only, at half the parameter: 4 gives an offset of 2.
            camera->StartShake(core::Vec3{static_cast<float>(parm[3]) * 0.5f, 0, 0}, speed, cycles,
                               parm[4]);
            return;
        }
        case Weather:
            if (evm.savedata) {
                evm.savedata->weather = parm[1];
                evm.savedata->power = parm[3];
            }
            if (effects) effects->Weather(parm[1], parm[3], frames);
            return;
        default:
            return;
    }
}

// Maps an operation code to one HUD call or the quit callback; unknown codes do nothing.
void Execute(EventExecuteUpdate& run, const SysEveModel& item) {
    const int operate = item.operate;
    EventManager& evm = *run.evmanager;
    RunHud& hud = evm.Hud();
    switch (operate) {
        case 0:
            hud.OpenFinsh();
            return;
        case 1:
            hud.OpenTitle();
            return;
        case 2:
            hud.OpenMenu();
            return;
        case 3:
            hud.OpenSeve();
            return;
        case 4:
        case 5:
            // The saved flag means hidden while the HUD call takes visible, so the two are
            // opposites: 4 stores 1 and passes false, 5 stores 0 and passes true. Codes 6 and 7
            // follow the same pattern for hphide.
            if (evm.savedata) evm.savedata->inputhide = operate == 4 ? 1 : 0;
            hud.ShowInput(operate == 5);
            return;
        case 6:
        case 7:
            if (evm.savedata) evm.savedata->hphide = operate == 6 ? 1 : 0;
            hud.ShowInfo(operate == 7);
            return;
        case 8:
            // The callback is optional, and calling an empty one would fail.
            if (evm.Ports().quit) evm.Ports().quit();
            return;
        case 9:
            hud.OpenRead();
            return;
        case 10:
            hud.OpenGood();
            return;
        case 11:
            hud.OpenEqu();
            return;
        default:
            return;
    }
}

void Execute(EventExecuteUpdate& run, const ShopModel& item) {
    run.evmanager->Hud().OpenShop(item);
}

}  // namespace Commands
