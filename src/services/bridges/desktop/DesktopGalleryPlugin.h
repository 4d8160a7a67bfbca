#pragma once
// The picker plug-in (Android class "com.tarvik.getgallery.EngineGallery") and
// its desktop stand-in. A desktop has no system picker, so a request goes to
// the chooser that start-up registers (the editor's own file chooser screen,
// which lives in a layer above this one); its pick comes back to the picker
// bridge through the plug-in message bus, so the answer arrives a frame later
// at the earliest. The answer carries the paths as a list (a JSON array), so
// a file whose name holds "," travels like any other.
#include <functional>
#include <string>
#include <vector>

class DesktopGalleryPlugin {
  public:
    static constexpr const char* kClassName = "com.tarvik.getgallery.EngineGallery";
    // Where answers go: fixed on the plug-in side.
    static constexpr const char* kObjectName = "AndroidPlugin";
    static constexpr const char* kTextMethod = "GetGalleryReceive";
    static constexpr const char* kListMethod = "GetGalleryReceiveList";

    // What the chooser is asked for: the lower-case extensions (with their
    // point) it may offer, and whether several files may be picked.
    struct Request {
        std::vector<std::string> extensions;
        bool multiple = false;
    };
    // Picked paths, none when the user cancelled. Main thread, called once.
    using Answer = std::function<void(std::vector<std::string> paths)>;
    using Chooser = std::function<void(const Request& request, Answer answer)>;

    // Start-up: the chooser that serves requests (none: every request is
    // answered with nothing picked, and a warning).
    static void SetChooser(Chooser chooser);
    static bool HasChooser();
    // Tests: the next request is answered with these paths without asking
    // the chooser. Answers queue in order.
    static void QueueAnswer(std::vector<std::string> paths);
    static void ResetForTests();

    // The extensions a MIME type of the picker's calls stands for ("image/*",
    // "audio/*", the package and zip archive types); nothing for another.
    static std::vector<std::string> ExtensionsFor(const std::string& mimeType);

    void GetFile(const std::string& type);
    void GetFiles(const std::string& type);
    void GetMoreFile(const std::vector<std::string>& types);
    // No camera on a desktop: answers at once with nothing picked.
    void TakePhoto();

    // Sends an answer to the bridge (a frame later at the earliest).
    static void SendAnswer(const std::vector<std::string>& paths);

  private:
    static void Open(Request request);
};
