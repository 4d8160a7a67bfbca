#pragma once
// The one door to web requests and to loading files by URL: finished
// responses for loaders, the path of a downloaded file for the app update,
// and plain requests for the web endpoints' answers. Bodies of http and https
// URLs may be kept in a download cache, one file per URL named by the MD5 of
// the URL. Main thread only: the routines step once per frame on the
// service's object and every callback runs on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/SceneObject.h"
#include "engine/WebRequest.h"

using DownloadResponse = engine::WebResponse;

// What a request is for, which sets its time limits: a picture shown in a
// loader, a sound clip, the app update, a tool package, or a web endpoint's
// small answer.
enum class DownloadUse { Image, Sound, Update, ToolPackage, Answer };

// The record of one request.
class FileInfoModel {
  public:
    std::string CachePath;
    DownloadUse use = DownloadUse::Image;
    std::function<void(float)> progressAction;
    std::function<void(const DownloadResponse&)> SuccessAction;
    std::function<void(const std::string&)> CallbackStringAction;
    std::function<void()> FailAction;
    bool cache = false;

    FileInfoModel(const std::string& path, std::function<void(const DownloadResponse&)> success,
                  std::function<void(const std::string&)> finish, std::function<void()> fail,
                  std::function<void(float)> progress, bool save);
};

class DownloadManager : public engine::Component {
  public:
    static constexpr const char* Name = "Manager";

    // The registered service; made on the object "Manager" (found or created)
    // when there is none. Null without a scene.
    static DownloadManager* Inst();

    // The cache file of a URL: the cache folder (made when missing) + the
    // lower-case MD5 of the URL's text + ".data". Never derived from the URL
    // text itself, so no URL can name a file outside the cache folder.
    static std::string GetCachePath(const std::string& url);

    static void LoadFile(const std::string& path,
                         std::function<void(const DownloadResponse&)> success,
                         std::function<void()> fail = {}, std::function<void(float)> progress = {},
                         bool save = false, DownloadUse use = DownloadUse::Image);
    static void DownloadFile(const std::string& path,
                             std::function<void(const std::string&)> finish,
                             std::function<void()> fail = {},
                             std::function<void(float)> progress = {}, bool save = false,
                             DownloadUse use = DownloadUse::Update);
    // The callback gets the response whether the request failed or not. An
    // endpoint's answer: DownloadUse::Answer limits.
    static void RequestUrl(const std::string& url,
                           std::function<void(const DownloadResponse&)> callback);
    void Request(const std::string& url, std::function<void(const DownloadResponse&)> callback);

    // The common entry; every callback may be absent.
    void Load(const std::string& path, std::function<void(const DownloadResponse&)> success,
              std::function<void()> fail, std::function<void(const std::string&)> finish,
              std::function<void(float)> progress, bool cache,
              DownloadUse use = DownloadUse::Image);

    // The limits of the requests of one use: every request has a total
    // time-out and a minimum average rate. The settings file may change them
    // (see ConfigSettings); tests shorten them.
    static engine::WebRequestOptions& RequestOptions(DownloadUse use);
    static engine::WebRequestOptions DefaultRequestOptions(DownloadUse use);
    static void ResetRequestOptions();

  protected:
    void Awake() override;

  private:
    void StartDownload(const std::string& url, std::shared_ptr<FileInfoModel> info);
    // handOverPath: a finish callback gets the local file's path (a direct
    // load of a file URL; the cached-copy path has told finish already).
    void StartLocalLoad(const std::string& url, std::shared_ptr<FileInfoModel> info,
                        bool handOverPath);
    void StartRequest(const std::string& url,
                      std::function<void(const DownloadResponse&)> callback);
};
