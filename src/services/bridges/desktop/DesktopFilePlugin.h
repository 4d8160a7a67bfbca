#pragma once
// The file plug-in (Android class "com.tarvik.utils.FileUtils") and its
// desktop stand-in. The installed package is the program's install tree: its
// assets are the program's assets folder, and a copy of the package is a zip
// of that tree. Copies run one after another on the plug-in's own thread and
// each answers once, in the order of the calls, through the plug-in message
// bus: "success", or another text on failure.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DesktopFilePlugin {
  public:
    static constexpr const char* kClassName = "com.tarvik.utils.FileUtils";
    // The asset folders only the editor uses: the template of new projects and
    // the built-in tools.
    static constexpr const char* kTemplateFolder = "NewProject";
    static constexpr const char* kToolsFolder = "tool";
    static bool IsEditorOnlyAsset(const std::string& name);

    // The plug-in instance; the desktop one unless a test installed another.
    static DesktopFilePlugin* getInst();
    static void SetInst(std::shared_ptr<DesktopFilePlugin> plugin);

    DesktopFilePlugin();
    virtual ~DesktopFilePlugin();
    DesktopFilePlugin(const DesktopFilePlugin&) = delete;
    DesktopFilePlugin& operator=(const DesktopFilePlugin&) = delete;

    // Where answers go: a scene object's name and a method name.
    virtual void setEngineCallback(const std::string& objectName, const std::string& methodName);
    // Copies an asset folder's contents into the destination folder, or an
    // asset file to the destination path.
    virtual void copyAssetsToSD(const std::string& assetPath, const std::string& destination);
    // Writes the installed package, unpacked, into the destination folder: the
    // program, its travelling libraries in "lib/" and "assets/" without the
    // editor-only asset folders. A failed copy leaves no folder behind.
    virtual void copyPackageToSD(const std::string& destination);
    // The bytes of an asset file, at once; nothing for a missing file.
    virtual std::optional<std::vector<std::uint8_t>> readFilebytes(const std::string& assetPath);

    // The desktop install tree: the assets folder (the engine's resources
    // folder) and the program file.
    static std::string AssetsRoot();
    static void SetProgramPath(std::string file);
    static std::string ProgramPath();

    // Blocks until every copy asked for so far has answered (tests).
    void WaitIdle();

  protected:
    // Sends the answer to the registered object and method.
    void Answer(const std::string& text);

  private:
    void Post(std::function<std::string()> work);
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<std::string()>> work_;
    std::string objectName_;
    std::string methodName_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};
