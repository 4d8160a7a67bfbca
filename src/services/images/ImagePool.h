#pragma once
// The shared image cache: every picture shown from a project folder is decoded once
// and kept for the whole run, one image per distinct path text.
//
// PoolHandler is the general name-keyed cache with two hooks (produce on a miss,
// release one entry); ImagePool is its one specialisation. Names are compared
// exactly (a//b.png and a/b.png are two entries); nothing is ever evicted.
//
// Images are shared: a user that still shows one after the cache has dropped it
// keeps the picture alive, so dropping never pulls a texture from under a sprite.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Texture.h"

template <class T>
class PoolHandler {
  public:
    explicit PoolHandler(int maxCount = 20) : maxDataCount(maxCount) {}
    virtual ~PoolHandler() = default;
    PoolHandler(const PoolHandler&) = delete;
    PoolHandler& operator=(const PoolHandler&) = delete;

    // Null for an empty name; the cached object when there is one; else the load
    // hook's object, which is kept when it is not null. A failed load is not kept,
    // so the next ask tries again.
    std::shared_ptr<T> GetSourcesData(const std::string& name) {
        if (name.empty()) return nullptr;
        if (auto found = PopSourcesData(name)) return found;
        auto loaded = LoadSourcesData(name);
        if (loaded) PushSourcesData(name, loaded);
        return loaded;
    }
    // Adds an entry (used on a miss: the name is not present).
    void PushSourcesData(const std::string& name, std::shared_ptr<T> obj) {
        sourcesDataDic[name] = std::move(obj);
    }
    // The cached object, or null; the entry stays.
    std::shared_ptr<T> PopSourcesData(const std::string& name) const {
        auto it = sourcesDataDic.find(name);
        return it != sourcesDataDic.end() ? it->second : nullptr;
    }
    // Drops one entry (after the release hook); nothing when absent.
    void Release(const std::string& name) {
        auto it = sourcesDataDic.find(name);
        if (it == sourcesDataDic.end()) return;
        UnLoadSourcesData(name);
        sourcesDataDic.erase(it);
    }
    // Drops every entry.
    void Dispose() {
        for (auto& entry : sourcesDataDic) UnLoadSourcesData(entry.first);
        sourcesDataDic.clear();
    }
    int Count() const { return static_cast<int>(sourcesDataDic.size()); }
    // The capacity given at construction; recorded only, the cache never evicts.
    int MaxCount() const { return maxDataCount; }

  protected:
    virtual std::shared_ptr<T> LoadSourcesData(const std::string& name) { return nullptr; }
    virtual void UnLoadSourcesData(const std::string& name) {}

  private:
    std::unordered_map<std::string, std::shared_ptr<T>> sourcesDataDic;
    int maxDataCount;
};

class ImagePool : public PoolHandler<engine::Texture> {
  public:
    ImagePool() : PoolHandler(1000) {}
    static ImagePool& Inst();

    // A fresh image decoded from the file's bytes (the file system in the editor, the
    // package assets in a published game) as RGBA8 with point filtering; null when
    // the file cannot be read or is no image the decoder understands.
    static std::shared_ptr<engine::Texture> Load(const std::string& path);

  protected:
    std::shared_ptr<engine::Texture> LoadSourcesData(const std::string& name) override {
        return Load(name);
    }
};
