/*
 * Shows a tileset record as its picture with a virtual list of one item per tile above it, and
 * lets taps change the tiles' bytes. Each item's icon is worked out from the collider and cengji
 * bytes and the mode selected in m_c1. A tap runs from ClickPassLayer through SideAt and Tap into
 * the record, and SetIcon then redraws that item. InitForm has to come before any record is shown,
 * as it sets the renderer and fills the icon addresses.
 */
#include "editor/map/TilesetUIController.h"

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/PathHelper.h"
#include "editor/pickers/SelectImgUIController.h"
#include "services/images/TilesetImages.h"
#include "ui/Loader.h"
#include "ui/Package.h"
#include "ui/ScrollPane.h"
#include "ui/Texture.h"

namespace {

constexpr int kIconBlocked = 16;
constexpr int kIconOpen = 17;
// The same icon as an open tile; classes 1 and 2 follow at 18 and 19, the last of the kIconCount
// icons.
constexpr int kIconLayer0 = 17;
// A grid cell of the panel's list, in design pixels (a 32-pixel tile shown at 90).
constexpr float kCell = 90;

}  // namespace

// The result stays within 0 to 19 for any input, which SetIcon relies on when it indexes the array
// unchecked. Pass mode tells only fully blocked from the rest, so pass 5, blocked at top and left,
// shows as open there.
int TilesetUIController::IconOf(int mode, std::uint8_t pass, std::uint8_t layer) {
    switch (mode) {
        case kFourSides:
            return pass < 16 ? pass : kIconBlocked - 1;
        case kLayer:
            return kIconLayer0 + (layer < kLayerClasses ? layer : 0);
        default:
            return pass == kBlocked ? kIconBlocked : kIconOpen;
    }
}

// Each diagonal leaves two sides possible, and the bit common to both masks is the side hit. With
// h 90, a tap at (45, 10) gives 10 < 45, mask 5 (top or left), and 45 > 10, mask 3 (top or right);
// 5 & 3 is 1, the top. Only the height is passed, so the item must be square.
int TilesetUIController::SideAt(float x, float y, float h) {
    const int a = y < h - x ? 5 : 10;
    const int b = x > y ? 3 : 12;
    return a & b;
}

// Four-sides mode flips one bit: pass 5 with side 4 becomes 1. Pass mode takes a partly blocked
// tile to fully blocked first, so 5 goes to 15 and then to 0, and its single sides are lost.
void TilesetUIController::Tap(int mode, int side, std::uint8_t& pass, std::uint8_t& layer) {
    switch (mode) {
        case kFourSides:
            pass = static_cast<std::uint8_t>(pass ^ side);
            break;
        case kLayer:
            layer = static_cast<std::uint8_t>((layer + 1) % kLayerClasses);
            break;
        default:
            pass = pass < kBlocked ? kBlocked : 0;
            break;
    }
}

DatabaseListParts TilesetUIController::Parts(EventEditor::UI_TileSetPanel& panel) {
    return {panel.m_tileList, panel.m_addBtn, panel.m_subBtn,
            panel.m_inputname->m_title};
}

void TilesetUIController::InitForm(EventEditor::UI_TileSetPanel& panel) {
    wiring.Listen(panel.m_selectBtn, ui::Events::kClick,
                  ui::EventCallback::Method(this, &TilesetUIController::SelectClick));
    ui::List* grid = panel.m_pass_layer_list;
    grid->SetVirtual();
    wiring.Render(grid, ui::Delegate<int, ui::Object*>::Method(
                            this, &TilesetUIController::PaseLayerRender));
    wiring.Listen(grid, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &TilesetUIController::ClickPassLayer));
    wiring.Listen(
        grid, ui::Events::kScroll,
        ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { RefreshPos(); }));
    wiring.Listen(panel.m_c1, ui::Events::kChanged, ModeHandler());
    FindIcon();
}

ui::EventCallback TilesetUIController::ModeHandler() {
    return ui::EventCallback::Keyed(this, 2, [this](ui::EventContext&) { StateChange(); });
}

void TilesetUIController::FindIcon() {
    for (int i = 0; i < kIconCount; ++i)
        passiconurl[static_cast<std::size_t>(i)] =
            ui::Package::GetItemUrl(EventEditor::kPackageName, "pass_" + std::to_string(i));
}

void TilesetUIController::ShowRecord(EventEditor::UI_TileSetPanel&, TilesetsModel&) {
    RefreshList();
}

void TilesetUIController::ClearForm(EventEditor::UI_TileSetPanel& panel) {
    panel.m_pass_layer_list->SetNumItems(0);
    panel.m_bg->SetTexture({});
}

void TilesetUIController::RefreshList() {
    TilesetsModel* tileset = currentModel();
    if (!view || !tileset) return;
    const ITilesetImages::Image& image = tileset->texture();
    const std::string path = tileset->path.value_or("");
    view->m_selectBtn->SetText(path.empty() ? EventConst::SelectImage : path);
    ui::Loader* bg = view->m_bg;
    // The picture lies under the grid, a tile to a cell.
    if (auto texture = TilesetImages::TextureOf(image))
        bg->SetTexture(ui::TextureRegion::Whole(ui::Texture::FromEngine(texture, true)));
    else
        bg->SetTexture({});
    // With 32-pixel tiles the scale is 2.8125, so a picture 256 wide becomes 720, eight cells of
    // 90.
    const float scale = kCell / Config::TilePixelWidth;
    bg->fill = ui::LoaderFill::ScaleFree;
    bg->SetSize(image.width * scale, image.height * scale);
    ui::List* grid = view->m_pass_layer_list;
    grid->columnCount = std::max(tileset->width, 1);
    grid->SetNumItems(tileset->width * tileset->height);
    RefreshPos();
}

// The picture does not scroll with the grid, so it is moved by the scroll offset here: a grid at y
// 100 scrolled by 90 puts it at y 10.
void TilesetUIController::RefreshPos() {
    if (!view) return;
    ui::List* grid = view->m_pass_layer_list;
    float x = grid->X(), y = grid->Y();
    if (ui::ScrollPane* pane = grid->GetScrollPane()) {
        x -= pane->PosX();
        y -= pane->PosY();
    }
    view->m_bg->SetXY(x, y);
}

int TilesetUIController::Mode() const {
    return view ? view->m_c1->SelectedIndex() : kPass;
}

void TilesetUIController::StateChange() {
    // The same count again binds every visible item afresh, in the new mode.
    if (ui::List* grid = view ? view->m_pass_layer_list : nullptr)
        grid->SetNumItems(grid->NumItems());
}

// A tile past the end of an array reads as 0, so short arrays show open tiles of layer 0.
void TilesetUIController::SetIcon(ui::Object* item, int tile) {
    TilesetsModel* tileset = currentModel();
    if (!item || !tileset || tile < 0) return;
    const auto t = static_cast<std::size_t>(tile);
    const std::uint8_t pass = t < tileset->collider.size() ? tileset->collider[t] : 0;
    const std::uint8_t layer = t < tileset->cengji.size() ? tileset->cengji[t] : 0;
    const int icon = IconOf(Mode(), pass, layer);
    item->SetIcon(passiconurl[static_cast<std::size_t>(icon)]);
}

void TilesetUIController::PaseLayerRender(int index, ui::Object* item) {
    if (!item) return;
    // A virtual list reuses its items, so the tile number is stored again on each bind for
    // ClickPassLayer to read.
    item->data = index;
    SetIcon(item, index);
}

void TilesetUIController::ClickPassLayer(ui::EventContext& context) {
    auto* const* held = std::any_cast<ui::Object*>(&context.data);
    ui::Object* item = held ? *held : nullptr;
    TilesetsModel* tileset = currentModel();
    if (!item || !tileset) return;
    const auto* tile = std::any_cast<int>(&item->data);
    if (!tile || *tile < 0) return;
    const auto t = static_cast<std::size_t>(*tile);
    if (t >= tileset->collider.size() || t >= tileset->cengji.size()) return;
    // Without a touch position the side stays 0, and the XOR in Tap then leaves the byte as it
    // was.
    int side = 0;
    if (Mode() == kFourSides && context.HasInput()) {
        const ui::Vec2 at = item->GlobalToLocal(context.Input().position);
        side = SideAt(at.x, at.y, item->Height());
    }
    Tap(Mode(), side, tileset->collider[t], tileset->cengji[t]);
    SetIcon(item, *tile);
}

void TilesetUIController::SelectClick() {
    if (!view) return;
    const std::string shown = view->m_selectBtn->Text();
    // Undoes the swap in RefreshList, which shows the prompt text for an empty path.
    const std::string current = shown == EventConst::SelectImage ? "" : shown;
    SelectImgUIController::Open(
        Config::TilesetLibFolder(), current,
        [ref = engine::Ref<TilesetUIController>(this)](std::optional<std::string> name) {
            // The page may be gone when the picker answers, and the record is the one current at
            // that moment. An empty name clears path and picture; no name changes nothing.
            TilesetUIController* self = ref.Get();
            if (!self || !name) return;
            TilesetsModel* tileset = self->currentModel();
            if (!tileset) return;
            std::optional<ITilesetImages::Image> image;
            ITilesetImages* images = TilesetsModel::Images();
            if (images && !name->empty())
                if (auto full = PathHelper::Join(Config::TilesetLibFolder(), *name))
                    image = images->Load(*full);
            tileset->path = *name;
            tileset->SetTexture(std::move(image));
            self->RefreshList();
        },
        this);
}
