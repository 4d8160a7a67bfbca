#pragma once
// Reading the three files that hold command lists (map files, "commonevent.json",
// "stuffs.json"): each command record is built as the class its "type" names,
// and records of the earlier data version are turned into current ones on the
// way. Malformed text, a value of the wrong kind or an unknown class name fails
// the whole read; no partly filled record is returned.
#include <nlohmann/json.hpp>

#include <string_view>

#include "data/CommandModels.h"
#include "data/EventModels.h"
#include "data/MapModels.h"
#include "data/Result.h"

class JsonExtend {
  public:
    static Result<MapInfoModel> ToMapInfoModel(std::string_view text);
    static Result<CommonEvListModel> ToCommonEvListModel(std::string_view text);
    static Result<StuffListModel> ToStuffListModel(std::string_view text);

    // A record of class T filled from an object node: members missing or null keep
    // the constructor's values.
    template <class T>
    static Result<T> InstantClass1(const nlohmann::json& node) {
        T record{};
        Status read = ReadJsonTree(node, record, JsonReadMode::Lenient);
        if (!read) return Failure{read.error()};
        return record;
    }
    // One command record from its object node, converted when it is an older one.
    static Result<Poly<CommandItemModel>> DataToInstant1(const nlohmann::json& node);

    static VariableModel ConvertOperate(const OperateModel& old);
    static JumpModel ConvertGoto(const GotoModel& old);
    static MoreModel ConvertMore(const WaitModel& old);
    static PictureModel ConvertPicture(const CameraModel& old);
    static PhotoModel ConvertPhoto(const ImageModel& old);
    static DecideModel ConvertDecide(const JudgeModel& old);
};
