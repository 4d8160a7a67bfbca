#pragma once
// What a typed project name may be. The folder is the root folder plus the
// name without the blanks around it; the name itself is kept as typed.
#include <string>
#include <string_view>

class ProjectNames {
  public:
    enum class Verdict { Ok, Empty, Invalid, Exists };
    struct Checked {
        Verdict verdict = Verdict::Empty;
        std::string folder;  // the project folder (root + trimmed name) when Ok
    };
    // Empty: no characters at all. Invalid: the trimmed name holds "/", "\",
    // NUL or another control character, is not valid UTF-8, or is "." or "..". Exists: the folder
    // is there already (a name of blanks only names the root folder, which
    // counts as existing).
    static Checked Check(std::string_view typed);
    static std::string Trim(std::string_view text);
    // The toast for a verdict other than Ok.
    static const std::string& Message(Verdict verdict);
};
