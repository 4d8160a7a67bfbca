#pragma once
// The character picker: the project's character sheets under a none row (and,
// for an event page, the open map's tileset as a map-tiles row), the chosen
// sheet shown enlarged with a frame over the chosen cell; a tap on the sheet
// moves the frame. Shares trash mode, import and the paint button with the
// other file pickers. Hands back the chosen file ("" for none, "[地图元件]"
// for the map's tiles) and the cell or tile. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "editor/pickers/FilePicker.h"
#include "engine/Texture.h"
#include "frame/views/EventEditorViews.h"

class SelectCharUIController : public FilePicker {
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

    int selectno = 0;

    void PickImg(int index);
    // A tap on the sheet at a point in the sheet loader's own coordinates.
    void ChooseAt(float x, float y);
    EventEditor::UI_CharacterPanel* View() const { return view_.get(); }
    // Whether the row shows the map's tiles.
    bool MapTilesRow(int index) const;

  protected:
    void OnInit() override;
    void OnDispose() override;
    void ConfirmPick() override;
    bool CanMark(int index) const override;
    void OpenSystemPicker() override;
    void AfterDelete() override;

  private:
    void LoadData();
    void ItemRender(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void SelectRoleClick(ui::EventContext& ctx);
    void PlaceFrame(int columns);
    int TileColumns() const;
    std::shared_ptr<EventEditor::UI_CharacterPanel> view_;
    Info model_;
    std::shared_ptr<engine::Texture> ntex_;
    int shown_ = -1;
    float sheetX_ = 0;  // where the layout puts a sheet
};
