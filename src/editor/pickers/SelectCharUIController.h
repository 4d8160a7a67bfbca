#pragma once
// The character picker: the project's character sheets under a none row (and,
// for an event page, the open map's tileset as a last row), the chosen sheet
// shown enlarged with a frame over the chosen cell; a tap on the sheet moves
// the frame. Hands back the chosen file (or "[地图元件]") and the cell or tile.
// Only what the event editor needs: no trash mode, import or paint button
// (their buttons are hidden). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class SelectCharUIController : public BaseController {
  public:
    struct Info {
        Info() = default;
        Info(std::string root, std::string select, int ind, int type)
            : type(type), rootpath(std::move(root)), selectpath(std::move(select)), index(ind) {}
        int type = 0;
        std::string rootpath;
        std::string selectpath;
        int index = 0;
    };

    // The rows: "" (none), the sheets of the folder, and "[地图元件]" for type 1.
    const std::vector<std::string>& Rows() const { return rows_; }
    int selectno = 0;

    void PickImg(int index);
    // A tap on the sheet at a point in the sheet loader's own coordinates.
    void ChooseAt(float x, float y);
    EventEditor::UI_CharacterPanel* View() const { return view_.get(); }

  protected:
    void OnInit() override;
    void ClickConfirm() override;
    void OnDispose() override;

  private:
    void LoadData();
    void ItemRender(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void SelectRoleClick(ui::EventContext& ctx);
    bool MapTilesRow(int index) const;
    void PlaceFrame(int columns);
    std::shared_ptr<EventEditor::UI_CharacterPanel> view_;
    Info model_;
    std::vector<std::string> rows_;
    std::shared_ptr<engine::Texture> ntex_;
    int shown_ = -1;
    float sheetX_ = 0;  // where the layout puts a sheet
};
