#include "engine/Atlas.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

namespace {
// The atlas that textures' places refer to; a place of another serial is stale.
Atlas* current = nullptr;
std::uint64_t lastSerial = 0;

// Shelves are made this much taller than the sheet that opens them, so sheets of
// nearly one height share a shelf.
int ShelfHeightFor(int h) {
    return h + h / 8;
}
}  // namespace

Atlas::Atlas(int pageSize)
    : pageSize_(std::max(64, std::min(pageSize, Graphics::MaxTextureSize()))),
      serial_(++lastSerial) {
    current = this;
}

Atlas::~Atlas() {
    if (current == this) current = nullptr;
}

void Atlas::ReleaseOf(const Texture& t) {
    if (current && t.atlas_.serial == current->serial_)
        current->Release(t.atlas_.page, t.atlas_.shelf, t.atlas_.x);
    t.atlas_.serial = 0;
}

bool Atlas::Place(const Texture& t, Placement* out) {
    Texture::AtlasPlace& a = t.atlas_;
    if (a.serial == serial_ && a.version == t.version_) {
        *out = {a.pageTexture, {a.sheet[0], a.sheet[1], a.sheet[2], a.sheet[3]}};
        return true;
    }
    const int w = t.Width(), h = t.Height();
    const bool drawable =
        !t.keepApart_ && t.filter_ == TextureFilter::Point &&
        t.generation_ == Graphics::Generation() && t.id_ != 0 &&
        t.image_.Pixels().size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (a.serial == serial_) {
        // Packed before but changed since: an edit of the same size is copied in place,
        // anything else gives its room back.
        if (drawable && a.width == w && a.height == h) {
            a.version = t.version_;
            Upload(t);
            *out = {a.pageTexture, {a.sheet[0], a.sheet[1], a.sheet[2], a.sheet[3]}};
            return true;
        }
        Release(a.page, a.shelf, a.x);
        a.serial = 0;
    }
    if (!drawable || w <= 0 || h <= 0 || w > MaxSheetSide() || h > MaxSheetSide()) return false;
    int page = 0, shelf = 0, x = 0;
    if (!Pack(w + 2 * kGutter, h + 2 * kGutter, &page, &shelf, &x)) return false;
    a.serial = serial_;
    a.version = t.version_;
    a.page = page;
    a.shelf = shelf;
    a.x = x;
    a.width = w;
    a.height = h;
    a.y = pages_[static_cast<std::size_t>(page)].shelves[static_cast<std::size_t>(shelf)].y;
    a.pageTexture = pages_[static_cast<std::size_t>(page)].texture.get();
    a.sheet[0] = static_cast<std::uint16_t>(x + kGutter);
    a.sheet[1] = static_cast<std::uint16_t>(a.y + kGutter);
    a.sheet[2] = static_cast<std::uint16_t>(w);
    a.sheet[3] = static_cast<std::uint16_t>(h);
    Upload(t);
    *out = {a.pageTexture, {a.sheet[0], a.sheet[1], a.sheet[2], a.sheet[3]}};
    return true;
}

void Atlas::Upload(const Texture& t) {
    // The sheet inside a frame of its own edge pixels, in one upload.
    const int w = t.Width(), h = t.Height();
    const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
    scratch_.resize(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
    const std::uint32_t* src = t.image_.Data();
    for (int y = 0; y < ph; ++y) {
        const int sy = std::clamp(y - kGutter, 0, h - 1);
        const std::uint32_t* row = src + static_cast<std::size_t>(sy) * static_cast<std::size_t>(w);
        std::uint32_t* dst =
            scratch_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
        for (int x = 0; x < kGutter; ++x) dst[x] = row[0];
        std::copy(row, row + w, dst + kGutter);
        for (int x = 0; x < kGutter; ++x) dst[kGutter + w + x] = row[w - 1];
    }
    const Texture::AtlasPlace& a = t.atlas_;
    glBindTexture(GL_TEXTURE_2D, a.pageTexture->GlId());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, a.x, a.y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

bool Atlas::PackInPage(Page& p, int w, int h, int* shelf, int* x) {
    // The best shelf is the lowest one that fits; a new shelf opens at the top.
    int best = -1, bestSlot = -1;
    for (std::size_t s = 0; s < p.shelves.size(); ++s) {
        const Shelf& sh = p.shelves[s];
        if (sh.height < h) continue;
        // Too tall a shelf for this sheet wastes its rows, unless the shelf is empty.
        const bool empty = sh.slots.size() == 1 && !sh.slots[0].used;
        if (!empty && sh.height > ShelfHeightFor(h) + 2 * kGutter) continue;
        for (std::size_t i = 0; i < sh.slots.size(); ++i)
            if (!sh.slots[i].used && sh.slots[i].width >= w) {
                if (best < 0 || sh.height < p.shelves[static_cast<std::size_t>(best)].height) {
                    best = static_cast<int>(s);
                    bestSlot = static_cast<int>(i);
                }
                break;
            }
    }
    if (best < 0) {
        const int height = std::min(ShelfHeightFor(h), pageSize_ - p.top);
        if (height < h || w > pageSize_) return false;
        p.shelves.push_back({p.top, height, {{0, pageSize_, false}}});
        p.top += height;
        best = static_cast<int>(p.shelves.size()) - 1;
        bestSlot = 0;
    }
    Shelf& sh = p.shelves[static_cast<std::size_t>(best)];
    Slot& slot = sh.slots[static_cast<std::size_t>(bestSlot)];
    *shelf = best;
    *x = slot.x;
    if (slot.width > w) {
        const Slot rest{slot.x + w, slot.width - w, false};
        slot.width = w;
        slot.used = true;
        sh.slots.insert(sh.slots.begin() + bestSlot + 1, rest);
    } else {
        slot.used = true;
    }
    ++p.sheets;
    usedArea_ += static_cast<long long>(w) * sh.height;
    return true;
}

bool Atlas::Pack(int w, int h, int* page, int* shelf, int* x) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (PackInPage(pages_[i], w, h, shelf, x)) {
            *page = static_cast<int>(i);
            return true;
        }
    std::string error;
    auto texture = Texture::CreateOnGpu(pageSize_, pageSize_, &error);
    if (!texture) {
        Log::Warn("atlas: no new page, sheets draw on their own: " + error);
        return false;
    }
    texture->keepApart_ = true;
    texture->SetName("atlas page");
    pages_.push_back({std::move(texture), {}, 0, 0});
    *page = static_cast<int>(pages_.size()) - 1;
    return PackInPage(pages_.back(), w, h, shelf, x);
}

void Atlas::Release(int page, int shelf, int x) {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return;
    Page& p = pages_[static_cast<std::size_t>(page)];
    if (shelf < 0 || static_cast<std::size_t>(shelf) >= p.shelves.size()) return;
    Shelf& sh = p.shelves[static_cast<std::size_t>(shelf)];
    auto it = std::find_if(sh.slots.begin(), sh.slots.end(),
                           [x](const Slot& s) { return s.x == x && s.used; });
    if (it == sh.slots.end()) return;
    it->used = false;
    usedArea_ -= static_cast<long long>(it->width) * sh.height;
    --p.sheets;
    // Merge with free neighbours, so the shelf's space is whole again.
    if (auto next = it + 1; next != sh.slots.end() && !next->used) {
        it->width += next->width;
        it = sh.slots.erase(next) - 1;
    }
    if (it != sh.slots.begin() && !(it - 1)->used) {
        (it - 1)->width += it->width;
        sh.slots.erase(it);
    }
    // Empty shelves at the top give their rows back to the page. Shelves below keep
    // their index (places refer to it) and take any sheet once empty.
    while (!p.shelves.empty() && p.shelves.back().slots.size() == 1 &&
           !p.shelves.back().slots[0].used) {
        p.top = p.shelves.back().y;
        p.shelves.pop_back();
    }
}

void Atlas::Trim() {
    // Pages keep their index while any sheet refers to them: only empty pages at the
    // end go, and never the first.
    while (pages_.size() > 1 && pages_.back().sheets == 0) pages_.pop_back();
}

}  // namespace engine
