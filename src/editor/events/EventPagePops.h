#pragma once
// The properties of the page a map-event editor shows: four pop-ups over its
// panel (trigger, appearance conditions, options, movement) and the page
// graphic. The pop-ups are filled from the page whenever the editor shows a
// page's list and stored into it when the user leaves one (a user change of
// the panel's page switch); the editor's own moves of the switch store nothing.
#include <functional>
#include <string>

#include "data/EventModels.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Connection.h"

class EventPagePops {
  public:
    // The panel's page switch.
    enum Pop {
        kPlain = 0,
        kTrigger = 1,
        kAppear = 2,
        kPages = 3,
        kMenu = 4,
        kOptions = 5,
        kMove = 6
    };

    // The page being edited (none while there is none), the custom-route and the
    // graphic actions, which belong to the editor.
    struct Hooks {
        std::function<EventPageModel*()> page;
        std::function<void()> customRoute;
        std::function<void()> graphic;
    };

    // Wires the pop-ups' controls and the page switch's change event.
    void Wire(EventEditor::UI_EventPanel* panel, Hooks hooks);
    // Takes every handler Wire added off the (cached) panel.
    void Unwire();

    void RefreshPopView(const EventPageModel& page);
    void RefreshHeadView(const std::string& path, int index);
    // Stores the pop-up being left (by lastPopIndex) into the page, then
    // follows the switch.
    void RefreshPopData(EventPageModel& page);
    // The three movement drop-downs into the page (before the route dialog).
    void StoreMovement(EventPageModel& page) const;

    static std::string OptionsText(const EventPageModel& page);
    // The loader URL of a character-sheet cell, with the empty graphic as fallback.
    static std::string HeadUrl(const std::string& path, int index);
    static constexpr const char* kEmptyHead = "ui://glvlvwg8sixe2u";

    int lastPopIndex = 0;

  private:
    void OnPageSwitch(ui::EventContext& ctx);
    void OnMoveType(ui::EventContext& ctx);
    void ShowTileHead(int index);
    EventEditor::UI_EventPanel* panel_ = nullptr;
    Hooks hooks_;
    // The handlers on the (cached) panel, which outlives the editor.
    ui::Connections wiring_;
};
