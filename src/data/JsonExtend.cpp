/*
 * Turns JSON text or a parsed node into model records in lenient mode, and rewrites older command
 * records in the current form. The readers only start the parse; when a record held as
 * Poly<CommandItemModel> closes, the JSON reader calls CommandItemModel::AfterRead, which replaces
 * an older class with the result of its Convert function. The Convert functions share no state:
 * each builds a new record, carries the layer over and packs the old named fields into parm by
 * position through SetParm.
 */
#include "data/JsonExtend.h"

#include <typeinfo>

namespace {

template <class T>
Result<T> ReadFile(std::string_view text) {
    return ReadJson<T>(text, JsonReadMode::Lenient);
}

}  // namespace

Result<MapInfoModel> JsonExtend::ToMapInfoModel(std::string_view text) {
    return ReadFile<MapInfoModel>(text);
}

Result<CommonEvListModel> JsonExtend::ToCommonEvListModel(std::string_view text) {
    return ReadFile<CommonEvListModel>(text);
}

Result<StuffListModel> JsonExtend::ToStuffListModel(std::string_view text) {
    return ReadFile<StuffListModel>(text);
}

Result<Poly<CommandItemModel>> JsonExtend::DataToInstant1(const nlohmann::json& node) {
    Poly<CommandItemModel> record;
    Status read = ReadJsonTree(node, record, JsonReadMode::Lenient);
    if (!read) return Failure{read.error()};
    // A null node counts as a successful read that empties the pointer, so it needs its own test;
    // a caller gets either a failure or a record that is not null.
    if (!record) return Failure{"a command record that is null"};
    return record;
}

// Runs once the record's fields are filled, with a record that is not null. A converter finishes
// its new record before the assignment replaces the old one it reads from. A class derived from
// one of these would not match and would stay as it is.
void CommandItemModel::AfterRead(Poly<CommandItemModel>& record) {
    // Most records need nothing: test the exact class once instead of casting
    // to each older class in turn.
    const std::type_info& type = typeid(*record);
    if (type == typeid(PhotoModel)) {
        static_cast<PhotoModel&>(*record).check();
    } else if (type == typeid(OperateModel)) {
        record = JsonExtend::ConvertOperate(static_cast<OperateModel&>(*record));
    } else if (type == typeid(GotoModel)) {
        record = JsonExtend::ConvertGoto(static_cast<GotoModel&>(*record));
    } else if (type == typeid(WaitModel)) {
        record = JsonExtend::ConvertMore(static_cast<WaitModel&>(*record));
    } else if (type == typeid(CameraModel)) {
        record = JsonExtend::ConvertPicture(static_cast<CameraModel&>(*record));
    } else if (type == typeid(ImageModel)) {
        record = JsonExtend::ConvertPhoto(static_cast<ImageModel&>(*record));
    } else if (type == typeid(JudgeModel)) {
        record = JsonExtend::ConvertDecide(static_cast<JudgeModel&>(*record));
    }
}

namespace {

// Writes the given values from position 0 on; later positions keep their value.
template <class R>
void SetParm(R& record, std::initializer_list<int> values) {
    std::size_t i = 0;
    for (int value : values) {
        // Positions the constructor did not supply are added one at a time, so a short parm ends
        // up as long as the list.
        if (i >= record.parm.size()) record.parm.resize(i + 1, 0);
        record.parm[i++] = value;
    }
}

}  // namespace

// The codes fall into bands tested in rising order, so each test relies on the ones before it. The
// first value written is the new group, and the code less its band's first code is the choice
// within it: op 4, target 7, data 5 gives {0, 2, 7, 0, 5}. A code above 28 leaves parm as
// constructed.
VariableModel JsonExtend::ConvertOperate(const OperateModel& old) {
    VariableModel r;
    r.layer = old.layer;
    const int t = old.targetID, op = old.operation, d = old.data;
    if (op <= 1) {
        SetParm(r, {1, op, t});
    } else if (op <= 7) {
        SetParm(r, {0, op - 2, t, 0, d});
    } else if (op <= 11) {
        SetParm(r, {2, d, op - 8});
    } else if (op == 12) {
        SetParm(r, {3, 0});
    } else if (op == 13) {
        SetParm(r, {3, 1, d});
    } else if (op <= 15) {
        SetParm(r, {4, op - 14, t, d});
    } else if (op <= 17) {
        SetParm(r, {5, op - 16, t, d});
    } else if (op <= 19) {
        SetParm(r, {6, op - 18, t, d});
    } else if (op <= 21) {
        SetParm(r, {7, op - 20, d});
    } else if (op == 22) {
        SetParm(r, {8, t});
    } else if (op <= 27) {
        // Op 25 with target 7 and data 3 gives {0, 0, 7, 3, 2}.
        SetParm(r, {0, 0, t, d, op - 23});
    } else if (op == 28) {
        SetParm(r, {0, 0, t, 5, 0});
    }
    return r;
}

DecideModel JsonExtend::ConvertDecide(const JudgeModel& old) {
    DecideModel r;
    r.layer = old.layer;
    const int t = old.targetID, op = old.operation, d = old.data;
    if (op <= 1) {
        SetParm(r, {1, t, op});
    } else if (op <= 7) {
        // The older comparison codes ran equal, greater, less; the current ones
        // greater, less, equal.
        static const int kComparison[] = {2, 0, 1, 3, 4, 5};
        // Op 3 with target 7 and data 5 looks up index 1, which holds 0, and gives {0, 7, 0, 5}.
        SetParm(r, {0, t, kComparison[op - 2], d});
    } else if (op <= 11) {
        SetParm(r, {2, op - 8, d});
    } else if (op <= 13) {
        SetParm(r, {3, 0, op - 12, d});
    } else if (op <= 15) {
        SetParm(r, {4, t, op - 14, d});
    } else if (op <= 17) {
        SetParm(r, {5, t, op - 16, d});
    } else if (op <= 19) {
        SetParm(r, {6, t, op - 18, d});
    } else if (op <= 21) {
        SetParm(r, {7, 0, op - 20, d});
    } else {
        SetParm(r, {8, t});
    }
    // The branches fill at most four positions, so this never overwrites them. Indexing does not
    // grow parm: the constructor has to supply at least six positions.
    r.parm[5] = old.elseCond;
    return r;
}

JumpModel JsonExtend::ConvertGoto(const GotoModel& old) {
    JumpModel r;
    r.layer = old.layer;
    // The position goes before the map id.
    SetParm(r, {0, 0, old.pos, old.mapid, 0, 0});
    return r;
}

MoreModel JsonExtend::ConvertMore(const WaitModel& old) {
    MoreModel r;
    r.layer = old.layer;
    SetParm(r, {old.operate, old.data, 0});
    return r;
}

PictureModel JsonExtend::ConvertPicture(const CameraModel& old) {
    PictureModel r;
    r.layer = old.layer;
    SetParm(r, {old.operation, old.data, old.X, old.Y, old.smooth, old.wait});
    return r;
}

PhotoModel JsonExtend::ConvertPhoto(const ImageModel& old) {
    PhotoModel r;
    r.layer = old.layer;
    // The timer lands in position 7, after a zero in position 6; the path is a text and has its
    // own field.
    SetParm(r, {old.optiontype, old.no, old.posx, old.posy, old.sclx, old.scly, 0, old.timer, 0, 0,
                0, 0, 0});
    r.path = old.path;
    return r;
}
