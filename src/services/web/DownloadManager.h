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

// The record of one request.
class FileInfoModel {
  public:
    std::string CachePath;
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
                         bool save = false);
    static void DownloadFile(const std::string& path,
                             std::function<void(const std::string&)> finish,
                             std::function<void()> fail = {},
                             std::function<void(float)> progress = {}, bool save = false);
    // The callback gets the response whether the request failed or not.
    static void RequestUrl(const std::string& url,
                           std::function<void(const DownloadResponse&)> callback);
    void Request(const std::string& url, std::function<void(const DownloadResponse&)> callback);

    // The common entry; every callback may be absent.
    void Load(const std::string& path, std::function<void(const DownloadResponse&)> success,
              std::function<void()> fail, std::function<void(const std::string&)> finish,
              std::function<void(float)> progress, bool cache);

    // Limits of every request this service starts (tests shorten them).
    static engine::WebRequestOptions& RequestOptions();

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
