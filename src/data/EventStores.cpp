/*
 * Loads, edits and saves the two event-record files, each held by its store as one shared model.
 * InitData has to run first: it leaves a model behind, read from disk or newly made, and the
 * template calls use that pointer without a check. Edits stay in memory until SaveData writes the
 * whole model back.
 */
#include "data/EventStores.h"

#include "data/CheckedAccess.h"
#include "data/DeepCopy.h"
#include "data/JsonExtend.h"
#include "data/StoreFile.h"

void CommonEvDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    auto read = StoreFile::Read<CommonEvListModel>(
        path, [](std::string_view text) { return JsonExtend::ToCommonEvListModel(text); });
    model = std::make_shared<CommonEvListModel>(read ? std::move(*read) : CommonEvListModel());
    // A file can parse and still hold no records, and front() below needs one.
    if (model->CommonevList.empty()) model->CommonevList.emplace_back();
    // Only the first common event is completed; the list editor needs its
    // closing line to insert into.
    auto& first = model->CommonevList.front().commandList;
    if (first.empty()) first.push_back(Poly<CommandItemModel>(AddModel{}));
}

Status CommonEvDataServer::SaveData() {
    if (!model) return {};
    return DataManager::SaveDataByGeneralJson(path, *model);
}

void StuffDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    auto read = StoreFile::Read<StuffListModel>(
        path, [](std::string_view text) { return JsonExtend::ToStuffListModel(text); });
    model = std::make_shared<StuffListModel>(read ? std::move(*read) : StuffListModel());
}

Status StuffDataServer::SaveData() {
    if (!model) return {};
    return DataManager::SaveDataByGeneralJson(path, *model);
}

int StuffDataServer::GetNewID() {
    // Hands out the value before the raise: with i at 4 the caller gets 4 and i becomes 5. The
    // counter is saved beside the templates.
    return model->i++;
}

MapElementModel& StuffDataServer::Add(const MapElementModel& event) {
    MapElementModel copy = DeepCopy::DeepClone(event);
    copy.Id = GetNewID();
    copy.link = -1;
    model->stuffs.push_back(std::move(copy));
    return model->stuffs.back();
}

void StuffDataServer::Remove(int index) {
    // Later templates move down one index; their Ids stay.
    if (!CheckedAt(model->stuffs, index)) return;
    model->stuffs.erase(model->stuffs.begin() + index);
}

MapElementModel* StuffDataServer::Get(int index) {
    return CheckedAt(model->stuffs, index);
}

void StuffDataServer::Refresh(const MapElementModel& event) {
    for (auto& stuff : model->stuffs) {
        if (stuff.Id == event.Id) {
            stuff = event;
            return;
        }
    }
}
