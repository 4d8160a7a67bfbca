#pragma once
// The bullet page opened from the switcher in a hidden window: the bullet
// pictures decode on the GPU, and the scene's cameras draw the preview stage
// into the preview's texture. A main camera stands in for the editor's.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <memory>
#include <vector>

#include "data/Config.h"
#include "data/DatabaseStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/BulletUIController.h"
#include "engine/Camera.h"
#include "engine/SceneRenderer.h"
#include "engine/Window.h"
#include "mapengine/ResCreator.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/effects/BulletSolid.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "ui/Loader.h"

namespace editortest {

class BulletPageFixture : public DatabasePageTest {
  protected:
    static constexpr int kBulletPage = 10;

    void SetUp() override {
        DatabasePageTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver's own allocations are not leaks of ours.
        __lsan_disable();
#endif
        engine::WindowOptions o;
        o.width = 720;
        o.height = 1280;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window_ = engine::Window::Open(o, &error);
        if (!window_) GTEST_SKIP() << "no GL window: " << error;
        window_->AttachTo(app_);
        renderer_ = std::make_unique<engine::SceneRenderer>();
        renderer_->AttachTo(app_);
        TextureLoader::Register();
        ResCreator::Load();
        main_ = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
        main_->isMain = true;
    }
    void TearDown() override {
        BulletPool::DisposeInst();
        GM::TextureDispose();
        ResCreator::Reset();
        ui::Loader::SetLoaderFactory({});
        DatabasePageTest::TearDown();
        renderer_.reset();
        window_.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    BulletUIController* Open() {
        page_ = dynamic_cast<BulletUIController*>(OpenPage(kBulletPage));
        return page_;
    }
    EventEditor::UI_BulletPanel& View() {
        return *page_->view;
    }
    BulletModel& Shown() {
        return *page_->currentModel();
    }
    std::vector<BulletModel> Saved() {
        auto store = Reread<BulletDataServer>(Config::BulletPath());
        return store.model ? store.model->bullets : std::vector<BulletModel>{};
    }
    // The preview's bullets of a record that are in flight.
    std::vector<BulletSolid*> Flying(int id) {
        std::vector<BulletSolid*> out;
        auto& pool = page_->preview->Pool().pool;
        auto it = pool.find(id);
        if (it == pool.end()) return out;
        for (auto& ref : it->second)
            if (BulletSolid* b = ref.Get(); b && b->Object()->ActiveSelf()) out.push_back(b);
        return out;
    }
    // Steps until bullets of the record fly (at most two volleys' time).
    std::vector<BulletSolid*> NextVolley(int id) {
        for (int frame = 0; frame < 45; ++frame) {
            app_.Step(1);
            auto flying = Flying(id);
            if (!flying.empty()) return flying;
        }
        return {};
    }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
    engine::Camera* main_ = nullptr;
    BulletUIController* page_ = nullptr;
};

}  // namespace editortest
