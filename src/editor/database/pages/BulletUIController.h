#pragma once
// The bullet page of the database: for each bullet its image, how many one
// shot fires, their life, speed and spread, the animation played where one
// hits, whether it pierces enemies and the goods it uses up as ammunition,
// beside a live preview that fires the shown bullet once a second. The four
// sliders and the image reach the record at once, so the next volley shows
// them; the other widgets when the row changes or the page goes. Writes
// "bullets.json" when it goes. Main thread only.
#include "data/DatabaseModels.h"
#include "editor/database/DatabasePage.h"
#include "editor/database/pages/BulletPreview.h"
#include "frame/views/EventEditorViews.h"

class BulletUIController : public DatabasePage<BulletModel, EventEditor::UI_BulletPanel> {
  public:
    static constexpr int kCountMin = 1, kCountMax = BulletPreview::kMaxVolley;
    static constexpr int kLifeMin = 1, kLifeMax = 100;
    static constexpr int kSpeedMin = 1, kSpeedMax = 10;
    static constexpr int kSpreadMin = 0, kSpreadMax = BulletPreview::kMaxSpread;

    // Opens the picture picker on the bullet folder, the current image chosen.
    void ClickPreview();

    // On the page's scene object; gone with the page.
    BulletPreview* preview = nullptr;

  protected:
    void InitForm(EventEditor::UI_BulletPanel& panel) override;
    void ShowRecord(EventEditor::UI_BulletPanel& panel, BulletModel& bullet) override;
    void StoreRecord(EventEditor::UI_BulletPanel& panel, BulletModel& bullet) override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

  private:
    void OnPreview(ui::EventContext&) { ClickPreview(); }
    void PickAnimation(ui::EventContext& ctx);
    void PickGoods(ui::EventContext& ctx);
    // A slider's value goes into its parameter of the current record at once.
    void SliderChanged(int position, const EventEditor::UI_SliderInput* slider);
};
