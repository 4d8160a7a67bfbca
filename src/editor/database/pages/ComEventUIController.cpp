#include "editor/database/pages/ComEventUIController.h"

#include <cstdlib>

#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/EventStores.h"
#include "data/SingleData.h"
#include "editor/pickers/ValueUIController.h"
#include "frame/UIManager.h"
#include "ui/Event.h"

CommonEvModel* ComEventUIController::currentModel() {
    if (!comevlist || lastIndex < 0 || lastIndex >= static_cast<int>(comevlist->size()))
        return nullptr;
    return &(*comevlist)[static_cast<std::size_t>(lastIndex)];
}

void ComEventUIController::OnInit() {
    uiType = UIType::Normal;
    view = UIManager::Get<EventEditor::UI_ComEventPanel>();
    mview =
        view ? std::static_pointer_cast<ui::Component>(view) : std::make_shared<ui::Component>();
    BaseController::OnInit();
    if (!view) return;
    CommandListView::Parts parts;
    parts.list = view->m_commandList;
    parts.dummy = view->m_dummy;
    parts.multChange = view->m_MultChange;
    parts.optionPop = view->m_optionPop;
    parts.pageSwitch = view->m_c1;
    parts.menuPage = kMenuPage;
    parts.dragSwitch = view->m_c2;
    parts.owner = this;
    parts.menuPasteNeedsClipboard = false;
    listView.Bind(parts);
    Wire(true);
    comevlist = SingleData::comeves;
    listOperate = std::make_unique<ListOperate<CommonEvModel>>(
        view->m_list, view->m_addbtn, view->m_subbtn,
        view->m_name ? view->m_name->m_title : nullptr, [this] { ClickItem(); },
        [this] { RefreshView(); });
    listOperate->Init(comevlist);
}

void ComEventUIController::Wire(bool on) {
    auto set = [on](ui::Object* o, std::string_view type, const ui::EventCallback& cb) {
        if (!o) return;
        if (on)
            o->AddListener(type, cb);
        else
            o->RemoveListener(type, cb);
    };
    set(view->m_eventCondition, ui::Events::kClick,
        ui::EventCallback::Method(this, &ComEventUIController::OnCondition));
    set(view->m_eventTrigger, ui::Events::kChanged,
        ui::EventCallback::Method(this, &ComEventUIController::OnTrigger));
}

void ComEventUIController::OnCondition(ui::EventContext&) {
    if (view && view->m_eventCondition)
        ValueUIController::AddUI(view->m_eventCondition, SingleData::switches,
                                 EventConst::selectSwitch);
}

void ComEventUIController::OnTrigger(ui::EventContext&) {
    CommonEvModel* event = currentModel();
    if (!event || !view || !view->m_eventTrigger) return;
    const int trigger = view->m_eventTrigger->SelectedId();
    if (trigger >= 0) event->execute = trigger;
}

void ComEventUIController::ClickItem() {
    if (!view || !view->m_list) return;
    const int selected = view->m_list->SelectedIndex();
    if (selected == lastIndex) return;
    StoreCondition();
    lastIndex = selected;
    RefreshView();
}

void ComEventUIController::StoreCondition() {
    CommonEvModel* event = currentModel();
    if (!event || !view) return;
    if (const auto held = ValueUIController::HeldIndex(view->m_eventCondition))
        event->triggerSwitch = *held;
}

void ComEventUIController::RefreshView() {
    if (!view) return;
    CommonEvModel* event = currentModel();
    if (!event) {
        if (view->m_name) view->m_name->setText("");
        if (view->m_eventTrigger) view->m_eventTrigger->SetValue("0");
        if (view->m_eventCondition) {
            view->m_eventCondition->data = 0;
            view->m_eventCondition->SetText(EventConst::PleaseChoice);
        }
        if (view->m_commandList) view->m_commandList->SetNumItems(0);
        return;
    }
    listView.ShowList(event->commandList, CommandDataServer::EventType::Global);
    if (view->m_name) view->m_name->setText(event->name.value_or(""));
    if (view->m_eventTrigger) view->m_eventTrigger->SelectId(event->execute);
    if (view->m_eventCondition) {
        view->m_eventCondition->data = event->triggerSwitch;
        view->m_eventCondition->SetText(event->triggerSwitch < 0
                                            ? EventConst::PleaseChoice
                                            : SingleData::SwitchName(event->triggerSwitch));
    }
}

void ComEventUIController::OnEnter() {
    BaseController::OnEnter();
    // Dialog results show at once; the engine stays the one registered last.
    if (currentModel())
        listView.Redraw();
    else if (view && view->m_commandList)
        view->m_commandList->SetNumItems(0);
}

void ComEventUIController::OnExit() {
    listView.CancelDrag();
    BaseController::OnExit();
}

void ComEventUIController::ClickReturn() {
    if (listView.MenuOpen()) {
        listView.CloseMenu();
        return;
    }
    BaseController::ClickReturn();
}

void ComEventUIController::OnDispose() {
    if (!released_) {
        released_ = true;
        // A condition picked and the page closed at once is kept: it is taken
        // from its button before the file is written.
        StoreCondition();
        DataManager::Save<CommonEvDataServer>();
    }
    if (view) Wire(false);
    if (listOperate) listOperate->DeInit();
    listOperate.reset();
    listView.Unbind();
    BaseController::OnDispose();
    view.reset();
}
