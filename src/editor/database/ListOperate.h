#pragma once
// The list editor of a database page: the rows of one table ("NN:name"), its
// add button (a new record with id = its position, at most 200), its delete
// button (always the last record, so ids stay positions; at least one stays),
// renaming through the page's name field, the row remembered per record type,
// and a copy and paste of a whole record over the remembered one through a
// small pop-up shown when the selected row is tapped again. One instance per
// open database page; the copy buffer lives as long as that page. Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "data/DatabaseModels.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/EventModels.h"
#include "data/TilesetModels.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Connection.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/TextField.h"

class ListOperateStatic {
  public:
    static constexpr int kMaxRecords = 200;
    // The remembered row per record type, by the type's slot below. Every
    // project opens its pages on row 0 (the project list releases them).
    static inline std::array<int, 11> itemindex{};
    static void Release() { itemindex.fill(0); }
    // A record type's slot in itemindex; a type without one shares the last.
    template <class T>
    static int Getindex() {
        if constexpr (std::is_same_v<T, CommonEvModel>) return 0;
        if constexpr (std::is_same_v<T, CareerModel>) return 1;
        if constexpr (std::is_same_v<T, AnimationModel>) return 2;
        if constexpr (std::is_same_v<T, EnemyModel>) return 3;
        if constexpr (std::is_same_v<T, WeaponModel>) return 4;
        if constexpr (std::is_same_v<T, GoodsModel>) return 5;
        if constexpr (std::is_same_v<T, RoleModel>) return 6;
        if constexpr (std::is_same_v<T, ArmorModel>) return 7;
        if constexpr (std::is_same_v<T, TilesetsModel>) return 8;
        return 9;
    }
    // "01:name": the position + 1 in at least two digits, a colon, the name.
    static std::string RowText(int position, const std::string& name) {
        std::string number = std::to_string(position + 1);
        if (number.size() < 2) number.insert(0, 1, '0');
        return number + ":" + name;
    }
};

template <class T>
class ListOperate {
  public:
    using List = std::shared_ptr<RecordList<T>>;

    ListOperate(ui::List* list, ui::Object* add, ui::Object* sub, ui::TextField* text,
                std::function<void()> call, std::function<void()> refresh)
        : mlist(list),
          mtext(text),
          add(add),
          sub(sub),
          clickItem(std::move(call)),
          refresh(std::move(refresh)),
          typei(ListOperateStatic::Getindex<T>()) {
        wiring_.Listen(add, ui::Events::kClick,
                       ui::EventCallback::Method(this, &ListOperate::AddClick));
        wiring_.Listen(sub, ui::Events::kClick,
                       ui::EventCallback::Method(this, &ListOperate::SubClick));
        if (mlist) {
            wiring_.Listen(mlist, ui::Events::kClickItem,
                           ui::EventCallback::Method(this, &ListOperate::OnRowClick));
            wiring_.Render(mlist,
                           ui::Delegate<int, ui::Object*>::Method(this, &ListOperate::itemrender));
            mlist->selectionMode = ui::SelectionMode::Single;
            mlist->SetVirtual();
        }
        wiring_.Listen(mtext, ui::Events::kFocusOut,
                       ui::EventCallback::Method(this, &ListOperate::OnRename));
    }
    ~ListOperate() { DeInit(); }
    ListOperate(const ListOperate&) = delete;
    ListOperate& operator=(const ListOperate&) = delete;

    void Init(List data) {
        mdata = std::move(data);
        if (!mlist) return;
        mlist->SetNumItems(Count());
        int& remembered = ListOperateStatic::itemindex[static_cast<std::size_t>(typei)];
        if (remembered >= Count()) remembered = Count() - 1;
        if (remembered >= 0) mlist->SetSelectedIndex(remembered);
        if (clickItem) clickItem();
    }
    void DeInit() {
        // The panel's elements may have gone first: the connections know.
        wiring_.Release();
        HidePop();
        if (pop_) {
            pop_->Dispose();
            pop_.reset();
        }
        add = sub = nullptr;
        mlist = nullptr;
        mtext = nullptr;
    }

    void AddClick() {
        if (!mdata) return;
        if (Count() >= ListOperateStatic::kMaxRecords) {
            PopupManager::ShowMessage(EventConst::MaxValue, true);
            return;
        }
        T record{};
        record.id = Count();
        mdata->push_back(std::move(record));
        const int selected = mlist ? mlist->SelectedIndex() : -1;
        if (mlist) mlist->SetNumItems(Count());
        if (mlist && selected >= 0) mlist->SetSelectedIndex(selected);
        // The text table has no entry for this one; the database pages say it so.
        PopupManager::ShowMessage("添加成功", true);
    }
    void SubClick() {
        if (!mdata) return;
        if (Count() <= 1) {
            PopupManager::ShowMessage(EventConst::LeastOne, true);
            return;
        }
        if (!isfirst) {
            isfirst = true;
            DialogManager::ShowNormal(EventConst::AskDelete,
                                      [life = std::weak_ptr<char>(life_), this] {
                                          if (!life.expired()) DeleteItem();
                                      });
            return;
        }
        DeleteItem();
        PopupManager::ShowMessage(EventConst::Success, true);
    }
    void DeleteItem() {
        if (!mdata || Count() <= 1) return;
        const int selected = mlist ? mlist->SelectedIndex() : -1;
        if (mlist && (selected < 0 || selected == Count() - 1)) {
            mlist->SetSelectedIndex(Count() - 2);
            ListOperateStatic::itemindex[static_cast<std::size_t>(typei)] = Count() - 2;
            if (clickItem) clickItem();
        }
        mdata->pop_back();
        if (mlist) {
            const int keep = mlist->SelectedIndex();
            mlist->SetNumItems(Count());
            if (keep >= 0 && keep < Count()) mlist->SetSelectedIndex(keep);
        }
    }
    void Copy() {
        const int at = Remembered();
        if (mdata && at >= 0 && at < Count())
            copytemp = DeepCopy::CopyOjbect((*mdata)[static_cast<std::size_t>(at)]);
        HidePop();
    }
    void Paste() {
        const int at = Remembered();
        if (!copytemp) {
            PopupManager::ShowMessage(EventConst::NoDataPaste, true);
            HidePop();
            return;
        }
        if (mdata && at >= 0 && at < Count()) {
            T& target = (*mdata)[static_cast<std::size_t>(at)];
            T pasted = DeepCopy::CopyOjbect(*copytemp);
            pasted.id = target.id;
            pasted.name = target.name;
            target = std::move(pasted);
        }
        HidePop();
        if (refresh) refresh();
    }
    void itemrender(int index, ui::Object* item) {
        if (!item || !mdata || index < 0 || index >= Count()) return;
        item->SetText(ListOperateStatic::RowText(
            index, (*mdata)[static_cast<std::size_t>(index)].name.value_or("")));
    }
    // The copy and paste pop-up, when shown (tests).
    EventEditor::UI_EditPop* Pop() const { return pop_ && pop_->Parent() ? pop_.get() : nullptr; }

    List mdata;
    ui::List* mlist = nullptr;
    ui::TextField* mtext = nullptr;
    ui::Object* add = nullptr;
    ui::Object* sub = nullptr;
    std::function<void()> clickItem, refresh;
    int typei = 9;
    std::optional<T> copytemp;
    bool isfirst = false;

  private:
    int Count() const { return mdata ? static_cast<int>(mdata->size()) : 0; }
    int Remembered() const { return ListOperateStatic::itemindex[static_cast<std::size_t>(typei)]; }
    void OnRowClick(ui::EventContext&) {
        if (!mlist) return;
        const int selected = mlist->SelectedIndex();
        int& remembered = ListOperateStatic::itemindex[static_cast<std::size_t>(typei)];
        if (remembered == selected) ShowPop();
        remembered = selected;
        if (clickItem) clickItem();
    }
    void OnRename(ui::EventContext&) {
        if (!mlist || !mtext || !mdata) return;
        const int selected = mlist->SelectedIndex();
        if (selected < 0 || selected >= Count()) return;
        (*mdata)[static_cast<std::size_t>(selected)].name = mtext->Text();
        mlist->SetNumItems(Count());
        mlist->SetSelectedIndex(selected);
    }
    void ShowPop() {
        if (!mlist || !mlist->Parent()) return;
        if (!pop_) {
            pop_ = EventEditor::UI_EditPop::CreateInstance();
            if (!pop_) return;
            wiring_.Listen(pop_->m_copy, ui::Events::kClick,
                           ui::EventCallback::Method(this, &ListOperate::Copy));
            wiring_.Listen(pop_->m_paste, ui::Events::kClick,
                           ui::EventCallback::Method(this, &ListOperate::Paste));
            wiring_.Listen(pop_->m_bg, ui::Events::kClick,
                           ui::EventCallback::Method(this, &ListOperate::HidePop));
        }
        if (!pop_->Parent()) mlist->Parent()->AddChild(pop_);
    }
    void HidePop() {
        if (pop_ && pop_->Parent()) pop_->RemoveFromParent();
    }
    std::shared_ptr<EventEditor::UI_EditPop> pop_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
    ui::Connections wiring_;
};
