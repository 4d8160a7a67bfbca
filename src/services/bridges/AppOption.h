#pragma once
// Hands a package to the system installer. The desktop program never runs a
// package it published or downloaded: the hand-over tells the user where the
// package is (a log line and the notice hook, which the UI shows as a toast).
#include <functional>
#include <string>

class AppOption {
  public:
    // 1 once the package was handed over; -1 when it cannot be (the reason is
    // logged as an error).
    static int InstallAPK(const std::string& path);
    static int installNormal(const std::string& apkPath);

    // Deletes every file named "*.apk" in the folder and the folders below it
    // (symlinks are neither followed nor deleted); logs when the folder is missing.
    static void DeleteApk(const std::string& fileDicPath);

    // Receives the text that tells the user where a handed-over package is.
    static void SetNotice(std::function<void(const std::string&)> notice);
    static std::string NoticeText(const std::string& path);
};
