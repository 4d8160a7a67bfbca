#pragma once
// The full-screen dialog that creates a map or changes a map's properties.
// A new map gets a name, a size of 10 to 96 cells each way (optionally kept to
// the parallax picture's ratio), a tileset, a parallax picture and music;
// confirming writes the map file with empty layers, adds it to the map list,
// writes the list and replaces the dialog with the map editor. For an
// existing map the size is fixed; confirming writes the map file and returns.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/MapStores.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class MapCreateUIController : public BaseController {
  public:
    struct Info {
        // The entry to create or change; for a new map a fresh entry not yet in the list.
        std::shared_ptr<MapListItemModel> model;
        bool Modify = false;
    };

    // A file picker on a project folder: the current file shown, then the
    // picked file name ("" for none) or nothing when cancelled.
    using PickFile = std::function<void(BaseController* parent, const std::string& folder,
                                        const std::string& current,
                                        std::function<void(std::optional<std::string>)> picked)>;
    struct Services {
        PickFile pickImage;
        PickFile pickSound;
    };
    static Services& Seams();
    static Services DefaultSeams();

    EventEditor::UI_CreatePanel* View() const { return view_.get(); }
    float Ratio() const { return ratio; }

  protected:
    void OnInit() override;
    void ClickConfirm() override;

  private:
    void ApplyParallax(const std::optional<std::string>& file);
    // Sets one slider from the other through the ratio, clamped and whole.
    void KeepRatio(EventEditor::UI_SliderInput* target, float value);
    void ConfirmNew();
    void ConfirmModify();

    std::shared_ptr<EventEditor::UI_CreatePanel> view_;
    std::shared_ptr<MapListItemModel> model;
    bool modify = false;
    float ratio = 0;
};
