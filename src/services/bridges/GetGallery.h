#pragma once
// The picker bridge (object "AndroidPlugin"): opens the picker plug-in for
// images, sounds, packages and zip archives, or the camera, and hands the
// picked paths to the callbacks set before. Main thread only.
//
// Paths stay a list inside the program: the list callback gets every picked
// path, whatever its name holds. The text callback keeps the plug-in's fixed
// form (paths joined by ","), which cannot carry a name holding ","; such a
// path is left out of it and the user is told.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/WebRequest.h"
#include "engine/android/PluginBus.h"

class DesktopGalleryPlugin;

class GetGallery : public engine::Component, public engine::android::PluginReceiver {
  public:
    static constexpr const char* _name = "AndroidPlugin";
    static constexpr const char* ImgExtName = "image/*";
    static constexpr const char* MusExtName = "audio/*";
    static const std::vector<std::string>& ResExtName();

    using TextCall = std::function<void(const std::string&)>;
    using ListCall = std::function<void(const std::vector<std::string>&)>;
    using ImageCall = std::function<void(std::shared_ptr<engine::WebRequest>)>;

    // The bridge, made on first use and again when its object was destroyed.
    // Null without a scene.
    static GetGallery* Inst();

    static void Gallery(bool mutil);
    static void Audio(bool mutil);
    static void Application();
    static void File(const std::string& type);
    static void TakePhoto();

    // Each serves the next answer only and replaces an earlier one; opening a
    // picker clears none of them, so set the callback first.
    static void SetCall(TextCall call);
    static void SetCall(ListCall call);
    static void SetCall(ImageCall call);

    // The answer in the plug-in's text form: paths joined by ",".
    void GetGalleryReceive(const std::string& content);
    // The answer as a list (the desktop plug-in's form).
    void GetGalleryReceiveList(const std::vector<std::string>& paths);

    // The text form of a list, and the list of a text (empty parts skipped).
    static std::vector<std::string> SplitAnswer(std::string_view content);

    void _getGallery();
    void _getGallerys();
    void _getAudio();
    void _getAudios();
    void _getApk();
    void _getFile(const std::string& type);
    void _takePhoto();

    DesktopGalleryPlugin* javaobj = nullptr;
    TextCall receivePath;
    ListCall receivePaths;
    ImageCall callback;

  protected:
    void Awake() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const std::string& text) override;

  private:
    void Answer(const std::vector<std::string>& paths);
    void StartImageLoad(std::string path);

    std::unique_ptr<DesktopGalleryPlugin> plugin_;
    engine::RoutineId load_ = 0;
};
