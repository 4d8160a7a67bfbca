#pragma once
// Map events, their pages, common events and event templates: the records that
// hold command lists, kept in the map files, "commonevent.json" and "stuffs.json".
#include <optional>
#include <vector>

#include "data/CommandModels.h"
#include "data/IDModel.h"

// One page of an event: when it applies, how it looks and moves, what it does.
struct EventPageModel {
    int Execute = 0;
    int TriggerSwitch = -1;
    int TriggerVarate = -1;
    int Value = 0;
    int TriggerInward = -1;
    int Pass = 0;
    int FreezeDir = 0;
    int TopLayer = 0;
    int run = 1;
    int idle = 0;
    int MoveType = 0;
    int MoveSpeed = 2;
    int MoveFrequency = 2;
    int HeadIndex = 0;
    Text HeadPath;
    ::CommandList CommandList = NewCommandList();
    std::optional<MoveModel> MoveRout = MoveModel{};

    template <class V>
    void Fields(V& v) {
        v("Execute", Execute);
        v("TriggerSwitch", TriggerSwitch);
        v("TriggerVarate", TriggerVarate);
        v("Value", Value);
        v("TriggerInward", TriggerInward);
        v("Pass", Pass);
        v("FreezeDir", FreezeDir);
        v("TopLayer", TopLayer);
        v("run", run);
        v("idle", idle);
        v("MoveType", MoveType);
        v("MoveSpeed", MoveSpeed);
        v("MoveFrequency", MoveFrequency);
        v("HeadIndex", HeadIndex);
        v("HeadPath", HeadPath);
        v("CommandList", CommandList);
        v("MoveRout", MoveRout);
    }
};

// A map event, and the form of a template. A following event (`link` >= 0)
// keeps no pages of its own: `PageList` is absent.
struct MapElementModel {
    int Id = 0;
    int Pos = 0;
    Text Name;
    int tag = -1;
    int link = -1;
    std::optional<RecordList<EventPageModel>> PageList = RecordList<EventPageModel>{};

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Pos", Pos);
        v("Name", Name);
        v("tag", tag);
        v("link", link);
        v("PageList", PageList);
    }
};

struct CommonEvModel : IDModel {
    int execute = 0;
    int triggerSwitch = -1;
    CommandList commandList = NewCommandList();

    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("execute", execute);
        v("triggerSwitch", triggerSwitch);
        v("commandList", commandList);
    }
};

// The root of "commonevent.json"; starts with one common event of id 0.
struct CommonEvListModel {
    RecordList<CommonEvModel> CommonevList = RecordList<CommonEvModel>(1);

    template <class V>
    void Fields(V& v) {
        v("CommonevList", CommonevList);
    }
};

// The root of "stuffs.json": the templates and the counter of template ids.
struct StuffListModel {
    RecordList<MapElementModel> stuffs;
    int i = 0;

    template <class V>
    void Fields(V& v) {
        v("stuffs", stuffs);
        v("i", i);
    }
};
