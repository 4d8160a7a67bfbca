#pragma once
// The stores of the common events ("commonevent.json") and of the event
// templates ("stuffs.json"). Both files hold command lists, so they are read
// through the command-record reader and written in the general encoding.
#include <any>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/EventModels.h"

class CommonEvDataServer : public IData {
  public:
    std::string path;
    std::shared_ptr<CommonEvListModel> model;

    void InitData(const std::any& data) override;
    Status SaveData() override;
};

class StuffDataServer : public IData {
  public:
    std::string path;
    std::shared_ptr<StuffListModel> model;

    void InitData(const std::any& data) override;
    Status SaveData() override;

    // The counter, raised by one: template ids are never reused.
    int GetNewID();
    // Appends a copy of the event as a new template with its own pages and
    // returns the copy.
    MapElementModel& Add(const MapElementModel& event);
    void Remove(int index);
    int Count() const { return static_cast<int>(model->stuffs.size()); }
    // Null for an index outside the list.
    MapElementModel* Get(int index);
    // Replaces the template with the event's Id (the key unique among
    // templates); nothing when none has it.
    void Refresh(const MapElementModel& event);
};
