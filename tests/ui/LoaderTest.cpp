/*
 * Tests the picture loader with its external side replaced by a queue. Each external load is
 * recorded with the loader's ticket, and a test answers it when and in the order it likes by
 * passing that ticket back. The fixture installs this loader through the factory, so both
 * Loader::Create and the root's drag proxy load through it, and it empties the static queue and
 * count before each test.
 */
#include "ui/Loader.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"

using namespace ui;

namespace {

// An external source that answers later, as a download does.
class SlowLoader : public Loader {
  public:
    // Holds the loader weakly, so a waiting request does not keep it alive and a test can answer
    // after the last owner has let go.
    struct Pending {
        std::weak_ptr<Object> loader;
        Ticket ticket;
        std::string url;
    };
    static std::vector<Pending>& Queue() {
        static std::vector<Pending> q;
        return q;
    }
    static int freed;

  protected:
    // The ticket is taken at the time of the request. A later SetUrl queues a second entry with
    // its own ticket, which is how the loader tells a late answer from a current one.
    void LoadExternal() override { Queue().push_back({weak_from_this(), CurrentTicket(), Url()}); }
    void FreeExternal(TextureRegion) override { ++freed; }
};
int SlowLoader::freed = 0;

TextureRegion Picture(int w, int h) {
    return TextureRegion::Whole(std::make_shared<Texture>(w, h));
}

void Answer(const SlowLoader::Pending& p, TextureRegion pic) {
    // A destroyed loader locks to null and the cast keeps it null, so the answer goes nowhere.
    if (auto l = std::static_pointer_cast<Loader>(p.loader.lock()))
        l->OnExternalLoadSuccess(std::move(pic), p.ticket);
}

class LoaderTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        SlowLoader::Queue().clear();
        SlowLoader::freed = 0;
        Loader::SetLoaderFactory([] { return std::make_shared<SlowLoader>(); });
    }
    void TearDown() override {
        // The factory is set for the whole program, so it is put back before other tests create
        // loaders.
        Loader::SetLoaderFactory(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(LoaderTest, LateResultForAChangedUrlIsDropped) {
    auto l = Loader::Create();
    l->SetSize(100, 100);
    l->SetUrl("file:///a.png");
    l->SetUrl("file:///b.png");
    ASSERT_EQ(SlowLoader::Queue().size(), 2u);
    Answer(SlowLoader::Queue()[1], Picture(20, 20));  // b arrives first
    Answer(SlowLoader::Queue()[0], Picture(50, 50));  // a, late: dropped
    EXPECT_EQ(l->GetTexture().rect.width, 20);
    EXPECT_EQ(l->Url(), "file:///b.png");
}

TEST_F(LoaderTest, ResultAfterDisposeIsDroppedAndPicturesAreFreed) {
    auto l = Loader::Create();
    l->SetUrl("file:///a.png");
    Answer(SlowLoader::Queue()[0], Picture(10, 10));
    l->SetUrl("file:///b.png");
    EXPECT_EQ(SlowLoader::freed, 1);  // a is let go when the URL changes
    // The test still holds the disposed loader, so the next answer does reach it and the loader
    // itself must drop it. Only after the reset does the weak pointer stop the answer.
    l->Dispose();
    Answer(SlowLoader::Queue()[1], Picture(10, 10));
    EXPECT_FALSE(l->GetTexture());
    l.reset();
    Answer(SlowLoader::Queue()[1], Picture(10, 10));  // the loader is gone: nothing happens
}

TEST_F(LoaderTest, PackageItemsResolveWithoutTheExternalSide) {
    ASSERT_TRUE(Package::AddPackage(uitest::FixturePath("ui/Gallery")));
    auto l = Loader::Create();
    l->SetSize(128, 64);
    l->fill = LoaderFill::Scale;
    l->align = AlignH::Center;
    l->SetUrl("ui://ga11ery0star");
    EXPECT_TRUE(SlowLoader::Queue().empty());
    ASSERT_TRUE(l->GetTexture());
    l->SetUrl("ui://ga11ery0btn");  // a component item shows as a child
    ASSERT_NE(l->GetContentComponent(), nullptr);
    EXPECT_FALSE(l->GetTexture());
    l->SetUrl("ui://ga11ery0none");
    EXPECT_TRUE(l->LoadFailed());
}

TEST_F(LoaderTest, FillAlignAndAutoSize) {
    auto l = Loader::Create();
    l->SetSize(200, 100);
    l->fill = LoaderFill::Scale;
    l->align = AlignH::Center;
    l->valign = AlignV::Middle;
    l->SetTexture(Picture(50, 50));
    DrawList list;
    l->Draw(list, Affine{}, 1);
    ASSERT_EQ(list.Vertices().size(), 4u);
    // The scale is the smaller of 200 / 50 and 100 / 50, so 2. The left edge is (200 - 100) / 2 =
    // 50 and the right edge 50 + 100 = 150.
    EXPECT_EQ(list.Vertices()[0].x, 50);  // 100 x 100, centred in 200 x 100
    EXPECT_EQ(list.Vertices()[2].x, 150);
    l->SetAutoSize(true);
    EXPECT_EQ(l->Width(), 50);
}

// The shared drag proxy is a loader like any other: an external picture it
// shows comes through the program's loader class.
TEST_F(LoaderTest, TheDragProxyLoadsExternalPicturesThroughTheLoaderClass) {
    auto source = std::make_shared<Component>();
    source->SetSize(100, 100);
    root().NormalLayer()->AddChild(source);
    root().StartProxyDrag(source.get(), "file:///icon.png", std::string("payload"), 1);
    ASSERT_EQ(SlowLoader::Queue().size(), 1u);
    EXPECT_EQ(SlowLoader::Queue()[0].url, "file:///icon.png");
    Answer(SlowLoader::Queue()[0], Picture(30, 30));
    EXPECT_TRUE(root().DragProxy()->GetTexture());
    root().StopDrag(root().DragProxy());
}

}  // namespace
