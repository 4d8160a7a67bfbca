#pragma once
// The file chooser as a screen of its own on the screen stack: the picker
// plug-in's desktop stand-in opens it (through the hook start-up wires) and
// gets the picked paths, or none when the user cancelled, exactly once. The
// back key and the title bar's back button cancel; its confirm button picks.
#include <functional>
#include <string>
#include <vector>

#include "frame/BaseController.h"

namespace EventEditor {
class UI_FileChooser;
}

class FileChooserScreen : public BaseController {
  public:
    using Answer = std::function<void(std::vector<std::string>)>;

    // Pushes a chooser over the current screens, starting in `folder` (the
    // home folder when empty). Main thread. Without a navigator the answer
    // is nothing picked, at once.
    static FileChooserScreen* Show(std::vector<std::string> extensions, bool multiple,
                                   Answer answer, std::string folder = {});

    EventEditor::UI_FileChooser* Chooser() const { return chooser_; }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickReturn() override;
    void ClickConfirm() override;

  private:
    void Done(std::vector<std::string> paths);

    std::vector<std::string> extensions_;
    bool multiple_ = false;
    std::string folder_;
    Answer answer_;
    EventEditor::UI_FileChooser* chooser_ = nullptr;
    bool closed_ = false;
};
