#pragma once
// The tool runner: one installed Lua tool as a full screen. It unpacks the
// tool's package, adds the tool's UI package, creates its "Panel" (or an
// empty screen-sized one), runs "main.lua" in a sandboxed environment of its
// own and hands the panel to the script's `init`. Back asks the script's
// `back`; closing calls `dispose`. Whatever the script does wrong (it does
// not load, raises an error, runs too long), the screen stays closable and
// the tool's UI package is released; a script whose back refuses to close
// is overruled by a second back soon after. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "frame/BaseController.h"
#include "projects/tools/LuaManager.h"

namespace LuaBindings {
struct Session;
}

class TCUIController : public BaseController {
  public:
    struct Info {
        std::string zippath, packname, name;
    };

    // The name a tool's UI package is registered under while the tool runs:
    // never the name of a package of the program.
    static std::string BundleName(const std::string& packname) { return "tool:" + packname; }

    // The unpack folder of a tool package.
    static std::string UnpackFolder(const std::string& zippath);

    const std::string& UnpackPath() const { return zipPath; }
    const std::string& PackageId() const { return uiid; }
    bool HasTable() const { return static_cast<bool>(table); }
    // The last script error, for the log and tests.
    const std::string& LastError() const { return error_; }

    void ClickReturn() override;

  protected:
    void OnInit() override;
    void OnDispose() override;

  private:
    void Report(const std::string& what);
    // Whether a back now comes soon enough after one the script refused.
    bool BackAgain() const;

    Info info_;
    std::string zipPath;
    std::string uiid;
    LuaRef table;
    LuaRef env_;
    std::shared_ptr<LuaBindings::Session> session_;
    std::string error_;
    // When the script last refused a back (steady clock seconds); none yet
    // when negative.
    double refusedAt_ = -1;

  public:
    // A second back this soon after a refused one closes the tool whatever
    // its script says, so no script can hold the user on its screen.
    static constexpr double kSecondBackSeconds = 3.0;
};
