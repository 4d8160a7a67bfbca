#pragma once
// The goods page's form: the bounds of its number inputs, a goods record
// shown in the form and the form written back into it. A price of -1 means
// the goods have no price of their own (the no-price box). The common-event
// combo is filled by the page on entry, from the project's common events.
// Main thread only.
#include "data/DatabaseModels.h"
#include "frame/views/EventEditorViews.h"

namespace GoodsForm {

void SetBounds(EventEditor::UI_GoodsPanel& view);
// The none entry, then every common event of the project.
void FillEvents(EventEditor::UI_GoodsPanel& view);
// Selects the common event of that id, or the none entry when none has it.
void ShowEvent(EventEditor::UI_GoodsPanel& view, int eventid);
void Show(EventEditor::UI_GoodsPanel& view, const GoodsModel& goods);
void Read(const EventEditor::UI_GoodsPanel& view, GoodsModel& goods);
// The price input greys out while the no-price box is checked.
void ShowPriceState(EventEditor::UI_GoodsPanel& view);

}  // namespace GoodsForm
