#pragma once
// The display line of every command record: the text an event editor shows on
// a command row and the move-route dialog on a step. Built from the record's
// fields, the labels of the text table and the project's names; it changes
// nothing, and a code or id outside its list (a damaged file, a shortened
// variable list) gives an empty label or the lookup's fixed text, never a
// failure.
#include <string>

#include "data/CommandModels.h"

class CommandDisplay {
  public:
    // The line of a record of any command class (also its ToString()); "" for
    // the older records, which never reach a list.
    static std::string ToString(const CommandItemModel& command);
    static std::string ToString(const Poly<CommandItemModel>& command) {
        return command ? ToString(*command) : std::string();
    }
    // Whether the record's exact class has a line maker (every registered
    // class has); a record of any other class shows "".
    static bool HasLine(const CommandItemModel& command);

    // The picture command's shown values: its number, position, scale and
    // rotation, each either the number itself or the name of the variable
    // that holds it (EventConst::Overrun for a variable the list lacks).
    static std::string getno(const PhotoModel& photo);
    static std::string getpos(const PhotoModel& photo);
    static std::string getscale(const PhotoModel& photo);
    static std::string getrot(const PhotoModel& photo);
};
