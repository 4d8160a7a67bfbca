// Pictures and sound. File names from records are bare names inside their
// folder; anything else is refused.
#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/PathHelper.h"
#include "runtime/events/EventManager.h"
#include "runtime/interpreter/CommandTable.h"
#include "runtime/interpreter/Params.h"

namespace Commands {

// Shows, animates or hides one numbered picture. Each branch changes the HUD and the save
// together, and every refusal comes before either is touched, so the two stay in step.
void Execute(EventExecuteUpdate& run, const PhotoModel& photo) {
    using namespace PhotoParm;
    const Params<13> parm(photo.parm);
    EventManager& evm = *run.evmanager;
    if (!evm.savedata) return;
    auto variable = [&](int index) {
        const int* v = evm.Variable(index);
        return v ? *v : 0;
    };
    // Any nonzero flag makes kNumber a variable index: with kNumber 7 and variable 7 holding 3,
    // picture 3 is meant. A missing variable reads as 0, and the range check below judges the
    // result.
    const int number = parm[kNumberFromVariable] != 0 ? variable(parm[kNumber]) : parm[kNumber];
    // Each number is a loader on screen and an entry in the save: only the
    // editor's range is taken.
    if (!ArchiveModel::IsPictureNumber(number)) return;
    const int op = parm[kOperation];
    if (op == Hide) {
        evm.Hud().HideImage(number);
        evm.savedata->RemoveImg(number);
        return;
    }
    if (op != Show && op != Animate) return;
    int x = parm[kX], y = parm[kY], sx = parm[kScaleX], sy = parm[kScaleY], r = parm[kRotation];
    // Only a flag of exactly 1 switches to variables here, unlike the number's flag above. The
    // parameters then hold variable indexes instead of values.
    if (parm[kPositionFromVariables] == 1) {
        x = variable(parm[kX]);
        y = variable(parm[kY]);
    }
    if (parm[kScaleFromVariables] == 1) {
        sx = variable(parm[kScaleX]);
        sy = variable(parm[kScaleY]);
    }
    if (parm[kRotationFromVariable] == 1) r = variable(parm[kRotation]);
    // The anchor comes from the record, so it is checked as an index. A bad one ends an animation
    // too, although only showing passes the pivot on, because both store the anchor in the save.
    const core::Vec2* pivot = CheckedAt(Config::pivot, parm[kAnchor]);
    if (!pivot) return;
    if (op == Show) {
        const std::string file = photo.path.value_or("");
        if (!PathHelper::IsBareName(file)) return;
        evm.Hud().ShowImage(number, file, static_cast<float>(x), static_cast<float>(y),
                            static_cast<float>(sx), static_cast<float>(sy), *pivot,
                            static_cast<float>(r));
        evm.savedata->SetImg(number, x, y, sx, sy, r, parm[kAnchor], file);
        return;
    }
    // A picture never shown has nothing to animate, and no record to change.
    bool shown = false;
    // The first entry of ii is the picture's number; records with an empty ii are skipped, since
    // reading ii[0] there would be undefined.
    for (const auto& img : evm.savedata->imgs)
        if (!img.ii.empty() && img.ii[0] == number) shown = true;
    if (!shown) return;
    evm.Hud().AniImage(number, static_cast<float>(x), static_cast<float>(y), static_cast<float>(sx),
                       static_cast<float>(sy), static_cast<float>(r),
                       evm.FrameTime() * static_cast<float>(CommandFrames(parm[kFrames])));
    // The target values are stored at once, so a save made mid-way restores the end.
    evm.savedata->SetImg(number, x, y, sx, sy, r, parm[kAnchor], "");
}

// The loop value picks the target: 2 is a one-off effect that leaves the save alone, 0 and 1 are
// channels whose playing flag and file are saved. The save is updated even when there is no sound
// port.
void Execute(EventExecuteUpdate& run, const AudioModel& audio) {
    EventManager& evm = *run.evmanager;
    SoundChannels* sound = evm.Ports().sound;
    if (!evm.savedata) return;
    const std::string path = audio.path.value_or("");
    // An empty name may pass, because option 2 can go on with the stored file and pausing needs no
    // name.
    if (!path.empty() && !PathHelper::IsBareName(path)) return;
    if (audio.loop == 2) {
        if (sound && !path.empty()) sound->PlayEffect(path);
        return;
    }
    if (audio.loop != 0 && audio.loop != 1) return;
    const int channel = audio.loop;
    // Both are references into the save, so the assignments below change the saved state directly.
    int& playing = channel == 0 ? evm.savedata->bp : evm.savedata->ep;
    Text& file = channel == 0 ? evm.savedata->Bgm : evm.savedata->Evn;
    if (audio.optiontype == 2) {
        playing = 1;
        if (!path.empty()) {
            // The old file is stopped only when the name differs. With "a" stored, a request for
            // "b" stops, stores and plays "b"; a request for "a" just calls Play again.
            if (path != file.value_or("") && sound) sound->Stop(channel);
            file = path;
        }
        if (sound && file && !file->empty()) sound->Play(channel, *file);
    } else if (audio.optiontype == 1) {
        playing = 1;
        // Unlike option 2, this stops the channel even when the same file is asked for again.
        if (sound) sound->Stop(channel);
        file = path;
        if (sound && !path.empty()) sound->Play(channel, path);
    } else {
        // The file name is kept, so a later option 2 without a name can play it again.
        playing = 0;
        if (sound) sound->Pause(channel);
    }
}

}  // namespace Commands
