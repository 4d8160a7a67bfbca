#pragma once
// A button that shows the name of what it refers to and keeps the reference in
// its user-data slot: a file name inside a project folder, or a position in one
// of the open project's lists (animations, goods, bullets). No reference is
// empty data and the title "无".
#include <optional>
#include <string>

#include "frame/views/EventEditorViews.h"

namespace EventEditor {

class UI_textBGLBtn : public UI_textBGLBtnView {
  public:
    // The file name, or none.
    std::optional<std::string> apath() const;
    void setApath(const std::optional<std::string>& path);
    // A position in the list, or -1 when there is none; one outside the list is none.
    int anidata() const { return Position(); }
    void setAnidata(int position);
    int itmdata() const { return Position(); }
    void setItmdata(int position);
    int buldata() const { return Position(); }
    void setBuldata(int position);

  private:
    int Position() const;
    void SetNone();
    void SetRef(const std::string& title, std::any ref);
};

}  // namespace EventEditor
