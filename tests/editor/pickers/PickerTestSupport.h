#pragma once
// Set-up for the pickers' tests: a hidden window (pictures live on the GPU),
// the picture loader, a copy of the template project opened with its first
// map, a host screen, and helpers that write small files and press rows.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/EventConst.h"
#include "data/MapStores.h"
#include "editor/EditorTestSupport.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/bridges/SelectFile.h"
#include "services/bridges/desktop/DesktopGalleryPlugin.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "services/images/TilesetImages.h"

namespace pickertest {

namespace fs = std::filesystem;

class PickerTest : public editortest::EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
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
        TextureLoader::Register();
        TilesetImages::Install();
        DesktopGalleryPlugin::ResetForTests();
        project_ = OpenTemplateProject();
        OpenMap();
        Host();
    }
    void TearDown() override {
        SelectFile::WaitForWorkers();
        DesktopGalleryPlugin::ResetForTests();
        GM::TextureDispose();
        TilesetsModel::SetImages(nullptr);
        EditorScreenTest::TearDown();
        window_.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    void OpenMap() {
        EventDataServer map;
        map.InitData(std::any((project_ / "data" / "map1.json").string()));
        SingleData::mapdata = map.Data;
    }

    // A folder of the scratch project, made empty.
    std::string Folder(const std::string& name) {
        const fs::path dir = project_ / "picked" / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir.string() + "/";
    }
    static void WritePng(const std::string& path, int w = 8, int h = 8) {
        fs::create_directories(fs::path(path).parent_path());
        engine::Image img(w, h, 0xff8040ffu);
        ASSERT_TRUE(img.SavePNG(path));
    }
    static void WriteBytes(const std::string& path, const std::string& bytes = "x") {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Lets an import's worker finish and its completion reach the main thread.
    void FinishImport() {
        SelectFile::WaitForWorkers();
        app_.Step(3);
    }
    // A virtual list's row, scrolled into view and built.
    static ui::Object* RowAt(ui::List* list, int index) {
        list->ScrollToView(index);
        list->RefreshVirtualList();
        return list->GetChildAt(list->ItemIndexToChildIndex(index));
    }

    std::unique_ptr<engine::Window> window_;
    fs::path project_;
};

}  // namespace pickertest
