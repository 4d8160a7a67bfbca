#include "editor/database/DatabasePage.h"

#include "editor/database/MoreListController.h"
#include "engine/Log.h"

DatabasePageBase::~DatabasePageBase() = default;

void DatabasePageBase::SetSwitcher(std::unique_ptr<MoreListController> switcher) {
    switcher_ = std::move(switcher);
}

void DatabasePageBase::Wire(ui::Object* target, std::string_view type, ui::EventCallback callback) {
    if (!target) return;
    target->AddListener(type, callback);
    wired_.push_back({target->weak_from_this(), std::string(type), std::move(callback)});
}

void DatabasePageBase::Render(ui::List* list, ui::Delegate<int, ui::Object*> renderer) {
    if (!list) return;
    list->itemRenderer = std::move(renderer);
    rendered_.push_back(list->weak_from_this());
}

void DatabasePageBase::UsePanel(std::shared_ptr<ui::Component> panel) {
    if (panel) {
        mview = std::move(panel);
        return;
    }
    engine::Log::Warn("a database page's panel cannot be built");
    mview = std::make_shared<ui::Component>();
}

void DatabasePageBase::Unwire() {
    for (auto& w : wired_)
        if (auto target = w.target.lock()) target->RemoveListener(w.type, w.callback);
    wired_.clear();
    for (auto& r : rendered_)
        if (auto list = std::static_pointer_cast<ui::List>(r.lock())) list->itemRenderer = {};
    rendered_.clear();
}

void DatabasePageBase::OnDispose() {
    if (!disposed_) {
        disposed_ = true;
        SaveForm();
        SaveTable();
    }
    Unwire();
    switcher_.reset();
    BaseController::OnDispose();
}
