#pragma once
// The page switcher of the database: the drop-down list on every page's title
// bar that replaces the page by another, the table of the eleven pages (its
// index is the page's number, its title row and the preference "setting"), and
// the entry that opens the page used last. Main thread only.
//
// A page joins the table with one line in MoreListController.cpp
// (`Page::Of<CareerUIController>()` in its row). A row without a page opens
// an empty page with the title bar only, so the switcher never fails.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/SceneObject.h"
#include "frame/BaseController.h"
#include "ui/Connection.h"
#include "ui/List.h"

class DatabasePageBase;

class MoreListController {
  public:
    static constexpr int kPageCount = 11;
    // The preference that remembers the page chosen last.
    static constexpr const char* kSettingKey = "setting";

    // One row of the page table: makes the page, not yet initialised.
    struct Page {
        std::function<DatabasePageBase*()> make;
        template <class T>
        static Page Of() {
            return {[] { return static_cast<DatabasePageBase*>(BaseController::CreateK<T>()); }};
        }
    };
    static const std::array<Page, kPageCount>& types();

    // Pushes the page of "setting" over the calling screen.
    static void SwitchOpen();
    // Builds page `index` (initialised, titled, its switcher on its title bar)
    // and returns it not yet entered; page 0 for an index outside the table.
    static BaseController* CheckView(int index);
    // The page number "setting" holds (0 when absent or out of range).
    static int Setting();

    MoreListController(ui::List* list, int tag, DatabasePageBase* owner);
    ~MoreListController();
    MoreListController(const MoreListController&) = delete;
    MoreListController& operator=(const MoreListController&) = delete;

    void ItemRender(int index, ui::Object* item);
    void ClickItem(ui::EventContext& context);
    std::string ToString() const;

    ui::List* mlist = nullptr;
    int mindex = 0;

  private:
    void Open();
    void Close();
    engine::Ref<DatabasePageBase> owner_;
    // Last, so it is released before the rest goes.
    ui::Connections wiring_;
};
