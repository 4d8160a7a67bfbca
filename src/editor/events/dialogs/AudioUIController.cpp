/*
 * Edits a sound line made of a channel and a file, and previews it. The controls hold the state:
 * the channel is the page of m_c1 and the file is the select button's text, which Channel and
 * Shown read back. A tab click only turns m_c1; its change event then stops the sound and shows
 * the file cached for the new channel. Confirming stores option 1 through WriteRecord, while stop
 * and continue pass options 0 and 2 to HandOver, which gives the line to the registered engine
 * itself.
 */
#include "editor/events/dialogs/AudioUIController.h"

#include <any>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "engine/Log.h"
#include "frame/PopupManager.h"
#include "frame/views/widgets/UI_selectBtn.h"
#include "services/audio/AudioExtend.h"
#include "services/audio/MusicManager.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/List.h"

// Numbers other than 1 and 2 get the music folder, just as Channel falls back to 0.
std::string AudioUIController::ChannelFolder(int channel) {
    switch (channel) {
        case 1:
            return Config::AudioEnvLibFolder();
        case 2:
            return Config::AudioEffLibFolder();
        default:
            return Config::AudioBGMLibFolder();
    }
}

// The answer stays within 0 to 2 even without a view or with a page out of range, so callers index
// cache_ with it unchecked.
int AudioUIController::Channel() const {
    const int page = view ? view->m_c1->SelectedIndex() : 0;
    return page >= 0 && page < kChannels ? page : 0;
}

std::string AudioUIController::Shown() const {
    return view ? view->m_selectBtn->text() : std::string();
}

void AudioUIController::Show(const std::string& file) {
    if (view) view->m_selectBtn->setText(file);
}

void AudioUIController::BindControls() {
    if (!view) return;
    // The layout paints only its title bar: a page backdrop keeps the command
    // list underneath from showing through.
    auto backdrop = std::make_shared<ui::Graph>();
    backdrop->DrawRect(view->Width(), view->Height(), 0, {0, 0, 0, 0}, {0xee, 0xf2, 0xf5, 255});
    view->AddChildAt(backdrop, 0);
    view->m_selectBtn->OnClick(
        ui::EventCallback::Method(this, &AudioUIController::ClickSelect));
    view->m_stopBtn->OnClick(ui::EventCallback::Method(this, &AudioUIController::ClickStop));
    view->m_continueBtn->OnClick(
        ui::EventCallback::Method(this, &AudioUIController::ClickContinue));
    view->m_preBtn->OnClick(ui::EventCallback::Method(this, &AudioUIController::ClickPreview));
    // The layout's tab list comes empty: one tab per channel, named by the
    // channels' texts, turning the channel page.
    ui::List* tabs = view->m_n8;
    tabs->RemoveChildrenToPool();
    // The tabs must follow the channel numbers, since ClickTab uses a tab's position as the page.
    for (const std::string& name : EventConst::AudioType)
        if (ui::Object* tab = tabs->AddItemFromPool()) tab->SetText(name);
    tabs->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Method(this, &AudioUIController::ClickTab));
    view->m_c1->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Method(this, &AudioUIController::ChannelChanged));
}

void AudioUIController::ShowRecord() {
    Show(record.path.value_or(""));
    if (view) {
        // The record keeps its channel in loop; a value outside 0 to 2, such as -1 or 3, is shown
        // as music.
        const int channel = record.loop >= 0 && record.loop < kChannels ? record.loop : 0;
        // Silent because the change event would run ChannelChanged, which replaces the file just
        // shown with the cached one.
        view->m_c1->SetSelectedIndexSilently(channel);
        view->m_n8->SetSelectedIndex(channel);
    }
    // Drops picks made while an earlier record was shown; only ClickSelect fills the cache.
    cache_ = {};
}

void AudioUIController::ClickTab(ui::EventContext& ctx) {
    // The pointer form of any_cast gives null instead of throwing when the event carries something
    // else.
    auto* const* tab = std::any_cast<ui::Object*>(&ctx.data);
    if (!tab || !*tab || !view) return;
    const int index = view->m_n8->ChildIndexToItemIndex(view->m_n8->GetChildIndex(*tab));
    // Tapping the tab of the current channel does nothing, so a running preview goes on.
    if (index >= 0 && index < kChannels && index != view->m_c1->SelectedIndex())
        view->m_c1->SetSelectedIndex(index);
}

void AudioUIController::ChannelChanged() {
    // By now m_c1 is on the new page and the old channel is no longer known, so all sounds are
    // stopped.
    AudioExtend::StopAllEx(MusicManager::Inst());
    ReleasePreview();
    Show(cache_[static_cast<std::size_t>(Channel())]);
}

void AudioUIController::ReleasePreview() {
    if (view) view->m_preBtn->SetSelected(false);
}

void AudioUIController::ClickSelect() {
    // The channel is fixed when the picker opens. A pick made for channel 1 that arrives while 2
    // is showing goes into cache_[1] only, and appears when the user turns back.
    const int channel = Channel();
    auto ref = engine::Ref<AudioUIController>(this);
    SelectAudioUIController::Open(
        ChannelFolder(channel), Shown(),
        [ref, channel](std::optional<std::string> picked) {
            AudioUIController* self = ref.Get();
            // No pick means the picker was left without a choice, and the shown file stays.
            if (!self || !picked) return;
            self->cache_[static_cast<std::size_t>(channel)] = *picked;
            if (self->Channel() == channel) self->Show(*picked);
        },
        this);
}

void AudioUIController::ClickPreview() {
    const std::string file = Shown();
    // The button is a toggle and already has its new state here: selected starts the sound,
    // released stops it.
    const bool on = view && view->m_preBtn->Selected();
    if (file.empty()) {
        ReleasePreview();
        return;
    }
    MusicManager* music = MusicManager::Inst();
    switch (Channel()) {
        case 2:
            AudioExtend::PlayEffEx(music, file);
            // An effect is not held on like music, so the button is released at once and the next
            // click plays it again.
            ReleasePreview();
            break;
        case 1:
            if (on)
                AudioExtend::PlayEnvEx(music, file);
            else
                AudioExtend::StopEvnEx(music);
            break;
        default:
            if (on)
                AudioExtend::PlayBGEx(music, file);
            else
                AudioExtend::StopBgmEx(music);
            break;
    }
}

// The base also runs this to detect edits, so it must only fill the draft and leave controls and
// playback alone. An empty file refuses there too, which counts as unchanged if it refused when
// first shown.
bool AudioUIController::WriteRecord(AudioModel& out) {
    const std::string file = Shown();
    if (file.empty()) {
        PopupManager::ShowMessage(EventConst::PleaseChoiceAudio, true);
        return false;
    }
    out.path = file;
    out.loop = Channel();
    out.optiontype = 1;
    return true;
}

void AudioUIController::HandOver(int operation) {
    // A copy, so the dialog's record stays as it was. The path may be empty, as stop and continue
    // need no file.
    AudioModel line = record;
    line.loop = Channel();
    line.path = Shown();
    line.optiontype = operation;
    if (auto engine = DataManager::Get<CommandDataServer>())
        engine->OperateItem(CommandRecord(std::move(line)));
    else
        engine::Log::Warn("the sound dialog has no command list to put its line in");
    // Closes without a result, since the line is already handed over and a result would add it a
    // second time. The dialog closes even when no engine was found.
    ClickReturn();
}

// Runs however the dialog is left, so a preview cannot outlast it.
void AudioUIController::OnExit() {
    ReleasePreview();
    CommandDialog::OnExit();
    AudioExtend::StopAllEx(MusicManager::Inst());
}
