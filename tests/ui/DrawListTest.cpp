#include "ui/DrawList.h"

#include <gtest/gtest.h>

#include "support/AllocationCount.h"

namespace {

using ui::DrawList;
using ui::Rect;

struct Quad {
    int tex;  // 1 or 2; 0 marks a hosted drawing
    Rect r;
};

struct Case {
    const char* what;
    std::vector<Quad> quads;
    std::vector<int> batchTextures;  // texture of each batch, in draw order (0: host)
};

// A screen interleaves texts, fills and pictures on a few textures; a quad
// joins an earlier batch of its texture only when nothing drawn in between
// overlaps it, so fewer draw calls never change the picture.
TEST(DrawListTest, QuadsJoinAnEarlierBatchOnlyPastWhatTheyDoNotOverlap) {
    const Case cases[] = {
        {"side by side",
         {{1, {0, 0, 50, 50}}, {2, {100, 0, 50, 50}}, {1, {200, 0, 50, 50}}},
         {1, 2}},
        {"over the picture in between",
         {{1, {0, 0, 50, 50}}, {2, {25, 25, 50, 50}}, {1, {40, 40, 50, 50}}},
         {1, 2, 1}},
        {"over its own batch only",
         {{1, {0, 0, 50, 50}}, {2, {100, 0, 50, 50}}, {1, {10, 10, 20, 20}}},
         {1, 2}},
        {"past a hosted drawing",
         {{1, {0, 0, 50, 50}}, {0, {300, 300, 10, 10}}, {1, {200, 0, 50, 50}}},
         {1, 0, 1}},
    };
    ui::Texture t1(4, 4), t2(4, 4);
    auto host = std::make_shared<const ui::HostDraw>([](const ui::HostContext&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        list.SetScreen({0, 0, 720, 1280});
        for (const Quad& q : c.quads) {
            if (q.tex == 0) {
                ui::HostContext ctx;
                ctx.rect = q.r;
                list.AddHost(host, ctx);
            } else {
                list.AddRect(q.tex == 1 ? &t1 : &t2, ui::Affine{}, q.r, {0, 0, 1, 1}, {});
            }
        }
        const auto& batches = list.Batches();
        ASSERT_EQ(batches.size(), c.batchTextures.size());
        std::uint32_t next = 0;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const ui::Texture* want = c.batchTextures[i] == 1   ? &t1
                                      : c.batchTextures[i] == 2 ? &t2
                                                                : nullptr;
            EXPECT_EQ(batches[i].texture, want) << "batch " << i;
            EXPECT_EQ(batches[i].host >= 0, c.batchTextures[i] == 0);
            EXPECT_EQ(batches[i].firstIndex, next);  // laid end to end
            next += batches[i].indexCount;
        }
        EXPECT_EQ(list.Indices().size(), next);
        // Every quad is drawn once, from its own four vertices.
        std::vector<int> seen(list.Vertices().size() / 4, 0);
        for (std::size_t i = 0; i + 6 <= list.Indices().size(); i += 6) {
            std::uint32_t base = list.Indices()[i];
            ASSERT_EQ(base % 4, 0u);
            ++seen[base / 4];
            EXPECT_EQ(list.Indices()[i + 2], base + 2);
        }
        for (int s : seen) EXPECT_EQ(s, 1);

        // The next frame starts from nothing.
        list.Clear();
        EXPECT_TRUE(list.Batches().empty());
        EXPECT_TRUE(list.Indices().empty());
    }
}

}  // namespace

namespace {

// A text typing adds a glyph a frame to the last batch, which outgrows all the
// others: the flattened indices keep their storage but for a doubling now and
// then, instead of growing by exactly one glyph every frame.
TEST(DrawListTest, AListGrowingEveryFrameRarelyMovesItsIndices) {
    ui::Texture skin(4, 4), glyphs(4, 4);
    DrawList list;
    list.SetScreen({0, 0, 720, 1280});
    const std::uint32_t* last = nullptr;
    int moves = 0;
    for (int frame = 0; frame < 400; ++frame) {
        list.Clear();
        for (int i = 0; i < 20; ++i)
            list.AddRect(&skin, ui::Affine{}, {float(i * 30), 0, 20, 20}, {0, 0, 1, 1}, {});
        for (int g = 0; g < 30 + frame; ++g)
            list.AddRect(&glyphs, ui::Affine{},
                         {float(g % 70) * 10, 600 + float(g / 70) * 10, 8, 8}, {0, 0, 1, 1}, {});
        const auto& indices = list.Indices();
        ASSERT_EQ(indices.size(), std::size_t(6 * (50 + frame)));
        if (indices.data() != last) ++moves;
        last = indices.data();
    }
    EXPECT_LE(moves, 12);
}

// Quads that move from one batch to another from frame to frame, their total
// steady (a text typing beside pictures), leave the indices where they were,
// and each batch still draws its own quads in the order they came.
TEST(DrawListTest, QuadsShiftingBetweenBatchesNeverMoveTheIndices) {
    ui::Texture skin(4, 4), glyphs(4, 4);
    DrawList list;
    list.SetScreen({0, 0, 720, 1280});
    constexpr int kQuads = 64;
    const std::uint32_t* first = nullptr;
    std::uint64_t allocations = 0;
    // Both batches hold at least one quad in every frame.
    for (int frame = 1; frame < kQuads; ++frame) {
        list.Clear();
        for (int i = 0; i < kQuads - frame; ++i)
            list.AddRect(&skin, ui::Affine{}, {float(i % 70) * 10, float(i / 70) * 10, 8, 8},
                         {0, 0, 1, 1}, {});
        for (int g = 0; g < frame; ++g)
            list.AddRect(&glyphs, ui::Affine{},
                         {float(g % 70) * 10, 600 + float(g / 70) * 10, 8, 8}, {0, 0, 1, 1}, {});
        const auto& indices = list.Indices();
        ASSERT_EQ(indices.size(), std::size_t(6 * kQuads));
        if (!first) {
            first = indices.data();
            allocations = allocationcount::Count();
        }
        EXPECT_EQ(indices.data(), first) << "frame " << frame;
        // The quads come in order: quad q's six indices, batch by batch.
        for (std::size_t q = 0; q < kQuads; ++q)
            ASSERT_EQ(indices[6 * q + 5], 4 * q + 3) << "frame " << frame << " quad " << q;
    }
    EXPECT_EQ(allocationcount::Count(), allocations) << "after the first frame";
}

}  // namespace
