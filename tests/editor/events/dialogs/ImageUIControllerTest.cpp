/*
 * Runs the picture dialog in a hidden GL window, since its preview needs real textures, and checks
 * both the record it stores and what the interpreter does with it. A test opens the dialog on a
 * PhotoModel, changes controls or picks a file through the real picker, and confirms; the result
 * is then compared value by value or run as an event line against the fake screen and save data.
 * Set-up writes a small picture into the project's library, so picking has a known file to find.
 */
#include "editor/events/dialogs/ImageUIController.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/Config.h"
#include "data/EventConst.h"
#include "editor/events/dialogs/DialogRunSupport.h"
#include "editor/pickers/SelectImgUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "frame/views/widgets/UI_AddSubInput.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "frame/views/widgets/UI_selectBtn.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "services/images/GM.h"
#include "ui/List.h"
#include "ui/Loader.h"

namespace {

using dialogtest::DialogRun;

// Keeps the open dialog in dialog_, which the helpers PickSun and Confirm work on, so a test has
// to assign it before calling either.
class ImageDialogTest : public DialogRun {
  protected:
    void SetUp() override {
        DialogRun::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // Switched off before the window opens and on again at the end of TearDown. The two calls
        // must stay paired; TearDown also runs when the set-up skips, so the pair holds there too.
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
        window_->AttachTo(ui_.app_);
        SingleData::variables = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"v1", "v2", "v3", "v4"});
        std::filesystem::create_directories(Config::PictureLibFolder());
        // A plain 40 by 20 picture; the tests depend on its name, not on its look.
        ASSERT_TRUE(
            engine::Image(40, 20, 0xff0000ffu).SavePNG(Config::PictureLibFolder() + "sun.png"));
    }
    void TearDown() override {
        // Textures are released while the window and its GL context still exist; the window is
        // closed last.
        GM::TextureDispose();
        DialogRun::TearDown();
        window_.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    void PickSun() {
        ui_.Click(dialog_->view->m_selectBtn);
        // The picker is expected as the newest child of the dialog, so it is looked up there and
        // not as the top screen.
        auto* picker = dynamic_cast<SelectImgUIController*>(dialog_->children().back());
        ASSERT_NE(picker, nullptr);
        ui_.app_.Step(4);
        EXPECT_EQ(picker->Folder(), Config::PictureLibFolder());
        int row = -1;
        for (std::size_t i = 0; i < picker->Rows().size(); ++i)
            if (picker->Rows()[i].file == "sun.png") row = int(i);
        // The row starts at -1 for "not found", and row 0 is not accepted either: the file has to
        // be listed below the first row.
        ASSERT_GT(row, 0);
        ui_.TapRow(picker->View()->m_imageList, row);
        ui_.Click(picker->View()->m_top->m_com_btn);
        ui_.app_.Step(2);
    }
    void Confirm() {
        ui_.Click(dialog_->view->m_top->m_com_btn);
        ui_.app_.Step(2);
    }
    std::unique_ptr<engine::Window> window_;
    ImageUIController* dialog_ = nullptr;
};

TEST_F(ImageDialogTest, ANewPictureWithOnlyAnImageChosenStoresTheDefaultsAndIsShown) {
    dialog_ = Open<ImageUIController>(PhotoModel{});
    // Drops whatever was said while opening, so the list compared below holds only what confirming
    // says.
    ui_.toasts_.clear();
    Confirm();
    EXPECT_EQ(ui_.toasts_, std::vector<std::string>{EventConst::PleaseSelectImage});
    EXPECT_FALSE(result_) << "showing needs a picture";
    PickSun();
    EXPECT_EQ(dialog_->view->m_selectBtn->text(), "sun.png");
    EXPECT_TRUE(dialog_->view->m_loader->GetTexture()) << "the preview shows the picture";
    Confirm();
    const PhotoModel* photo = Result<PhotoModel>();
    ASSERT_NE(photo, nullptr);
    // All 13 values are written even though only the picture was chosen. The two 100s are the
    // scale in percent, so the picture keeps its size.
    EXPECT_EQ(photo->parm, (std::vector<int>{0, 0, 0, 0, 100, 100, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(photo->path.value_or(""), "sun.png");
    RunLine(*result_);
    EXPECT_EQ(hud.calls, std::vector<std::string>{"show image 0 sun.png"});
    ASSERT_EQ(save->imgs.size(), 1u);
    EXPECT_EQ(save->imgs[0].path.value_or(""), "sun.png");
}

// The record has nine values. The missing four are filled with zeros, which leaves all four value
// groups on their first page, and the stored nine must come back unchanged.
TEST_F(ImageDialogTest, AShortRecordIsPaddedAndEveryValueIsWrittenBack) {
    PhotoModel old;
    old.parm = {1, 3, 10, -20, 150, 50, 4, 30, 45};
    old.path = "sun.png";
    dialog_ = Open<ImageUIController>(old);
    const auto& v = *dialog_->view;
    EXPECT_EQ(v.m_c1->SelectedIndex(), 1);
    EXPECT_EQ(v.m_No->value, 3);
    EXPECT_EQ(v.m_rot->value, 45.f);
    for (auto* page : {v.m_pc, v.m_sc, v.m_rc, v.m_nc}) EXPECT_EQ(page->SelectedIndex(), 0);
    Confirm();
    const PhotoModel* photo = Result<PhotoModel>();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->parm, (std::vector<int>{1, 3, 10, -20, 150, 50, 4, 30, 45, 0, 0, 0, 0}));
    // The "?" fallback tells a missing path from an empty one: the path has to be present and
    // empty.
    EXPECT_EQ(photo->path.value_or("?"), "") << "an animated picture is found by its number";
}

TEST_F(ImageDialogTest, AnimatingOrHidingDropsTheChosenImage) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        dialog_ = Open<ImageUIController>(PhotoModel{});
        // The picture is picked before the kind changes, so an empty path proves that the dialog
        // dropped it and not that none was chosen.
        PickSun();
        dialog_->view->m_c1->SetSelectedIndex(kind);
        Confirm();
        const PhotoModel* photo = Result<PhotoModel>();
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->parm[0], kind);
        EXPECT_EQ(photo->path.value_or("?"), "");
    }
}

TEST_F(ImageDialogTest, TheScaleAndRotationSlidersTurnThePreviewAtOnce) {
    dialog_ = Open<ImageUIController>(PhotoModel{});
    auto& v = *dialog_->view;
    v.m_scalex->SetValue(250);
    // The change handler is called by hand, as moving the slider would do. The scale is in
    // percent, so 250 turns into a factor of 2.5 on x while y stays at 1.
    v.m_scalex->ValueChange.Call();
    EXPECT_FLOAT_EQ(v.m_loader->ScaleX(), 2.5f);
    EXPECT_FLOAT_EQ(v.m_loader->ScaleY(), 1.f);
    v.m_rot->SetValue(90);
    v.m_rot->ValueChange.Call();
    EXPECT_FLOAT_EQ(v.m_loader->Rotation(), 90.f);
}

TEST_F(ImageDialogTest, VariableGroupsNeedTheirVariablesAndReadThemWhenRun) {
    PhotoModel stored;
    // The 1 at index 9 makes the position come from variables, so indices 2 and 3 hold variable
    // numbers: 1 is "v2", counted from 0, and 99 lies outside the four that exist.
    stored.parm = {0, 0, 1, 99, 100, 100, 0, 1, 0, 1, 0, 0, 0};
    stored.path = "sun.png";
    dialog_ = Open<ImageUIController>(stored);
    auto& v = *dialog_->view;
    EXPECT_EQ(v.m_pc->SelectedIndex(), 1);
    EXPECT_EQ(v.m_pxBtn->Text(), "v2");
    EXPECT_EQ(ValueUIController::HeldIndex(v.m_pyBtn), std::nullopt)
        << "an index outside the variables opens empty";
    ui_.toasts_.clear();
    Confirm();
    EXPECT_EQ(ui_.toasts_, std::vector<std::string>{EventConst::PleaseSelectValueId});
    EXPECT_FALSE(result_);

    // Index 3 is the last of the four variables, the upper end of what can be held.
    ValueUIController::Bind(v.m_pyBtn, SingleData::variables, 3);
    Confirm();
    const PhotoModel* photo = Result<PhotoModel>();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->parm[2], 1);
    EXPECT_EQ(photo->parm[3], 3);
    EXPECT_EQ(photo->parm[9], 1);
    // Set after confirming, so the positions 30 and -40 can only come from reading the variables
    // when the line runs.
    save->variables[1] = 30;
    save->variables[3] = -40;
    RunLine(*result_);
    ASSERT_EQ(save->imgs.size(), 1u);
    EXPECT_EQ(save->imgs[0].ii[1], 30);
    EXPECT_EQ(save->imgs[0].ii[2], -40);
}

}  // namespace
