#pragma once
// The record picker: a pop-up list that picks one record of a database list by
// id, optionally under a none entry of id -1. A tap on an entry picks it at
// once; the backdrop or the back key closes it with nothing. The button form
// keeps the picked id in the button's data and shows the name. The pop-up
// rises from the bottom edge and rests on it. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "data/IDModel.h"
#include "editor/pickers/PickerBase.h"
#include "frame/StateManager.h"
#include "frame/views/EventEditorViews.h"

class SelectListUIController : public PickerBase {
  public:
    static constexpr double kRiseTime = 0.1;

    struct Info {
        Info(int id, std::vector<IDModel> data) : id(id), data(std::move(data)) {}
        int id = -1;
        std::vector<IDModel> data;
    };

    // Opens the picker over the records with the entry of `id` preselected;
    // the callback gets the picked entry (an IDModel) or nothing.
    template <class T>
    static SelectListUIController* AddUI(int id, const std::shared_ptr<RecordList<T>>& list,
                                         Callback callback, const std::string& nilname) {
        std::vector<IDModel> entries;
        if (!nilname.empty()) entries.push_back(IDModel{-1, nilname});
        if (list)
            for (const T& record : *list) entries.push_back(IDModel{record.id, record.name});
        return Open(Info(id, std::move(entries)), std::move(callback));
    }
    template <class T>
    static SelectListUIController* AddUI(ui::Object* button,
                                         const std::shared_ptr<RecordList<T>>& list,
                                         const std::string& nilname) {
        std::weak_ptr<ui::Object> target;
        if (button) target = button->weak_from_this();
        return AddUI<T>(
            HeldId(button), list,
            [target](const ScreenData& result) {
                const IDModel* picked = result.Get<IDModel>("SelectListUIController::AddUI");
                auto b = target.lock();
                if (!picked || !b) return;
                b->data = picked->id;
                b->SetText(picked->name.value_or(""));
            },
            nilname);
    }
    // The id a button holds; -1 for none.
    static int HeldId(const ui::Object* button);

    void ClickItem(ui::EventContext& ctx);
    EventEditor::UI_SelectListPopup* View() const { return view_.get(); }
    const std::vector<IDModel>& model() const { return model_; }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    PopRest PopEntryRest(float rootWidth, float rootHeight,
                         const ui::Object& dialog) const override;

  private:
    static SelectListUIController* Open(Info info, Callback callback);
    void RenderItem(int index, ui::Object* row);
    std::shared_ptr<EventEditor::UI_SelectListPopup> view_;
    std::vector<IDModel> model_;
};
