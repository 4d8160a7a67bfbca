#pragma once
// The program's loader class for every loader of every UI package: pictures
// of the project and of the device by URL. "file:///" images come from the
// shared image cache, "nocache://" files are read anew on a worker, http and https images
// come through the download cache, and the bracket form
// "[cutqtr://][file:///sheet][ui://fallback][cell]" shows one cell of a 4 x 4
// character sheet, or the fallback package item when the sheet is missing.
#include <memory>
#include <optional>
#include <string>

#include "engine/Image.h"
#include "engine/Texture.h"
#include "ui/Loader.h"

// The result of reading the bracket form; the texts are empty (and IsProtocol
// false) when the input is not in it.
class TextureLoaderProtocolModel {
  public:
    bool IsProtocol = false;
    std::string ProtocolTitle;
    std::string RealData;
    std::string Data;
    std::string BackupData;
};

class TextureProtocolParse {
  public:
    static constexpr const char* IMG_CUT_QTR = "cutqtr://";
    // The package item that stands for "no graphic".
    static constexpr const char* cuturl = "ui://glvlvwg8sixe2u";
    // The bracket form as a pattern, for reference; Parse reads it in one scan.
    static constexpr const char* Pattern = "(\\[([\\S\\s]+?)\\])";

    // Four or more bracketed parts are the bracket form: title, real URL,
    // fallback item, cell; further parts are ignored.
    static TextureLoaderProtocolModel Parse(const std::string& input);
    // "[" + realData + "][" + placeholderData + "]" (two parts: not the bracket form).
    static std::string Structure(const std::string& realData, const std::string& placeholderData);
};

class TextureLoader : public ui::Loader {
  public:
    // The item shown while a web image downloads.
    static constexpr const char* kLoadingItem = "ui://glvlvwg8vtp3ja3";

    // Makes this the class of every loader the toolkit builds.
    static void Register();

    void Dispose() override;
    // The package item shown last in place of a picture (tests, the state dump).
    const std::string& ShownItem() const { return shownItem_; }

    // Main thread: waits for the "nocache://" reads under way and hands their
    // pictures out now, so a headless screenshot shows what a person would
    // see a moment later.
    static void FinishUncachedReads();
    // Whether a "nocache://" read is still on its way to this loader (tests).
    bool ReadingUncached() const { return uncachedReads_ > 0; }

    // Cell n (0 to 15) of a sheet w x h pixels, measured from the top left.
    static ui::Rect CellRect(int w, int h, int n);

  protected:
    void LoadExternal() override;
    void FreeExternal(ui::TextureRegion picture) override;

  private:
    void LoadCell(const TextureLoaderProtocolModel& model, const std::string& url);
    void LoadUncached(const std::string& url, Ticket ticket);
    // Main thread: the texture of a picture read elsewhere, shown, or the load failed.
    void ShowRead(std::optional<engine::Image> image, const std::string& url, Ticket ticket);
    // No picture: a "ui://" placeholder shows instead; otherwise the load fails.
    void Fail(const std::string& placeholder, const std::string& url, Ticket ticket);
    void Show(std::shared_ptr<engine::Texture> image, Ticket ticket);
    void Show(std::shared_ptr<engine::Texture> image, int cell, Ticket ticket);
    void ShowItem(const std::string& item, Ticket ticket);

    std::string shownItem_;
    int uncachedReads_ = 0;  // main thread only
};
