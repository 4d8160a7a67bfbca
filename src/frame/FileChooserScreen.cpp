/*
 * Runs the file chooser view as a screen and hands the picked paths to a callback. Show stores the
 * request before the push, and OnEnter opens the view with it. The view's onDone, the return
 * button and disposal can each end the request; they share closed_, so only the first one answers.
 */
#include "frame/FileChooserScreen.h"

#include "engine/Log.h"
#include "frame/views/EventEditorViews.h"

FileChooserScreen* FileChooserScreen::Show(std::vector<std::string> extensions, bool multiple,
                                           Answer answer, std::string folder) {
    StateManager* nav = statemanager();
    if (!nav) {
        engine::Log::Warn("no screens for the file chooser: nothing is picked");
        if (answer) answer({});
        return nullptr;
    }
    auto* screen = CreateK<FileChooserScreen>();
    screen->extensions_ = std::move(extensions);
    screen->multiple_ = multiple;
    screen->answer_ = std::move(answer);
    screen->folder_ = std::move(folder);
    nav->Push(screen);
    return screen;
}

void FileChooserScreen::OnInit() {
    uiType = UIType::Normal;
    auto view = EventEditor::UI_FileChooser::CreateInstance();
    if (!view) {
        engine::Log::Warn("the file chooser's layout is missing: nothing is picked");
        Done({});
        return;
    }
    chooser_ = view.get();
    mview = view;
    BaseController::OnInit();
    setTitle(multiple_ ? "选择文件（可多选）" : "选择文件");
    chooser_->onDone = [this](std::vector<std::string> paths) { Done(std::move(paths)); };
}

void FileChooserScreen::OnEnter() {
    BaseController::OnEnter();
    if (chooser_ && !closed_) chooser_->Open(folder_, extensions_, multiple_);
}

void FileChooserScreen::OnDispose() {
    // Left some other way (the program quits): the asker still gets its answer.
    if (!closed_) {
        closed_ = true;
        if (auto answer = std::move(answer_)) answer({});
    }
    // The view can outlive this screen if something else holds it, so its callback into the screen
    // is cut.
    if (chooser_) chooser_->onDone = nullptr;
    chooser_ = nullptr;
    BaseController::OnDispose();
}

void FileChooserScreen::ClickReturn() {
    if (chooser_ && !chooser_->Finished())
        chooser_->Cancel();
    else
        Done({});
}

void FileChooserScreen::ClickConfirm() {
    if (chooser_) chooser_->Confirm();
}

void FileChooserScreen::Done(std::vector<std::string> paths) {
    if (closed_) return;
    // Set before the removal: if that disposes the screen, OnDispose would otherwise answer with
    // an empty list first. The callback sits in a local for the same reason, as the members may be
    // gone afterwards.
    closed_ = true;
    auto answer = std::move(answer_);
    answer_ = nullptr;
    RemoveFromParent(true);
    if (answer) answer(std::move(paths));
}
