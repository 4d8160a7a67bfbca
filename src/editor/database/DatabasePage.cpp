/*
 * Saves a database page's form and table as the page is disposed, and holds its page switcher and
 * root panel.
 */
#include "editor/database/DatabasePage.h"

#include "editor/database/MoreListController.h"
#include "engine/Log.h"

DatabasePageBase::~DatabasePageBase() = default;

void DatabasePageBase::SetSwitcher(std::unique_ptr<MoreListController> switcher) {
    switcher_ = std::move(switcher);
}

void DatabasePageBase::UsePanel(std::shared_ptr<ui::Component> panel) {
    if (panel) {
        mview = std::move(panel);
        return;
    }
    engine::Log::Warn("a database page's panel cannot be built");
    mview = std::make_shared<ui::Component>();
}

void DatabasePageBase::OnDispose() {
    // The flag keeps a repeated disposal from saving twice; the form goes first so that the
    // written table includes it.
    if (!disposed_) {
        disposed_ = true;
        SaveForm();
        SaveTable();
    }
    // Off the cached panel before the page lets go of its parts.
    wiring.Release();
    switcher_.reset();
    BaseController::OnDispose();
}
