#include "frame/views/widgets/UI_textBGLBtn.h"

#include "data/EventConst.h"
#include "data/SingleData.h"

namespace EventEditor {

namespace {

// The name at a position of the list, or none when the position is outside it.
template <class T>
std::optional<std::string> NameAt(const SingleData::List<T>& list, int position) {
    if (!list || position < 0 || position >= int(list->size())) return std::nullopt;
    return (*list)[std::size_t(position)].name.value_or("");
}

}  // namespace

// Through the button's own text, so that what it reports and what a state
// change of the button redraws are the name shown.
void UI_textBGLBtn::SetNone() {
    data.reset();
    SetText(EventConst::NullStr);
}

void UI_textBGLBtn::SetRef(const std::string& title, std::any ref) {
    data = std::move(ref);
    SetText(title);
}

std::optional<std::string> UI_textBGLBtn::apath() const {
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    return std::nullopt;
}

void UI_textBGLBtn::setApath(const std::optional<std::string>& path) {
    if (!path || path->empty())
        SetNone();
    else
        SetRef(*path, *path);
}

int UI_textBGLBtn::Position() const {
    if (auto* p = std::any_cast<int>(&data)) return *p;
    return -1;
}

void UI_textBGLBtn::setAnidata(int position) {
    if (auto name = NameAt(SingleData::animations, position))
        SetRef(*name, position);
    else
        SetNone();
}

void UI_textBGLBtn::setItmdata(int position) {
    if (auto name = NameAt(SingleData::items, position))
        SetRef(*name, position);
    else
        SetNone();
}

void UI_textBGLBtn::setBuldata(int position) {
    if (auto name = NameAt(SingleData::bullets, position))
        SetRef(*name, position);
    else
        SetNone();
}

}  // namespace EventEditor
