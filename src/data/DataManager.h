#pragma once
// The store registry (at most one store of each store class for the whole
// process) and the file primitives every store uses: reading a file's text or
// bytes, reading package assets, and writing a record in either JSON encoding.
//
// Every write goes whole to a temporary file in the same folder and is renamed
// over the old file, so a failed write leaves the old file as it was; missing
// folders are created. A failure is logged, shown as the toast
// EventConst::SaveFail and returned to the caller.
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "data/JsonWriter.h"
#include "data/Poly.h"
#include "data/Result.h"

// The interface of every data store.
class IData {
  public:
    virtual ~IData() = default;
    // Reads the store's file (the data is normally its path as a std::string)
    // or builds defaults where the file is missing or damaged.
    virtual void InitData(const std::any& data) = 0;
    // Writes the store's records back to the path given to InitData.
    virtual Status SaveData() = 0;

    // The path inside the initialisation data; none when it holds no text.
    static std::optional<std::string> PathOf(const std::any& data);
};

class DataManager {
  public:
    // Registry. Stores are shared: code that kept a store that was since
    // replaced keeps working on the old one, which Save<T> no longer writes.
    template <class T>
    static std::shared_ptr<T> Init(const std::any& data) {
        auto store = std::make_shared<T>();
        store->InitData(data);
        Registry()[typeid(T)] = store;
        return store;
    }
    template <class T>
    static std::shared_ptr<T> Init(const std::string& path) {
        return Init<T>(std::any(path));
    }
    template <class T>
    static std::shared_ptr<T> Init(const char* path) {
        return Init<T>(std::any(std::string(path ? path : "")));
    }
    template <class T>
    static std::shared_ptr<T> Get(const std::any& data = {}) {
        auto& registry = Registry();
        auto it = registry.find(typeid(T));
        if (it != registry.end()) return std::static_pointer_cast<T>(it->second);
        return Init<T>(data);
    }
    template <class T>
    static std::shared_ptr<T> Get(const std::string& path) {
        return Get<T>(std::any(path));
    }
    template <class T>
    static std::shared_ptr<T> Get(const char* path) {
        return Get<T>(std::any(std::string(path ? path : "")));
    }
    // Writes the registered store; nothing when none is registered.
    template <class T>
    static Status Save() {
        auto& registry = Registry();
        auto it = registry.find(typeid(T));
        if (it == registry.end() || !it->second) return {};
        return it->second->SaveData();
    }
    template <class T>
    static void Set(std::shared_ptr<T> store) {
        Registry()[typeid(T)] = std::move(store);
    }
    // Drops every registered store and the packed-data texts (tests).
    static void Reset();

    // A file's text as UTF-8 (a byte-order mark selects UTF-8, UTF-16 or UTF-32
    // and is dropped); in a game the packed data's text, or the package asset's.
    // None for anything that cannot be read.
    static std::optional<std::string> ReadAllText(const std::string& path);
    // A file's bytes (editor) or a package asset's (game); none when unreadable.
    static std::optional<std::string> ReadAllBytes(const std::string& path);
    static std::optional<std::string> ReadAssetsByte(const std::string& path);
    static std::optional<std::string> ReadAssetsText(const std::string& path);
    // A regular file's bytes straight from disk, in a published game too; none
    // when it is missing or cannot be read whole.
    static std::optional<std::string> ReadDiskBytes(const std::string& path);

    // Writes the record in the plain-record encoding; a null record writes nothing.
    template <class T>
    static Status SaveData(const std::string& path, const T& record) {
        return WriteFile(path, ToPlainJson(record));
    }
    template <class T>
    static Status SaveData(const std::string& path, const T* record) {
        if (!record) return {};
        return SaveData(path, *record);
    }
    // Writes the record in the general encoding; a null record writes nothing
    // and is logged.
    template <class T>
    static Status SaveDataByGeneralJson(const std::string& path, const T& record) {
        return WriteFile(path, ToGeneralJson(record));
    }
    template <class T>
    static Status SaveDataByGeneralJson(const std::string& path, const T* record) {
        if (!record) return NoRecord(path);
        return SaveDataByGeneralJson(path, *record);
    }
    template <class T>
    static Status SaveDataByGeneralJson(const std::string& path, const std::optional<T>& record) {
        return SaveDataByGeneralJson(path, record ? &*record : nullptr);
    }
    // Writes the record as its actual class. The pointer is made const so the
    // pointer form is chosen, not the reference form with a pointer for T.
    template <class T>
    static Status SaveDataByGeneralJson(const std::string& path, const Poly<T>& record) {
        return SaveDataByGeneralJson(path, static_cast<const T*>(record.get()));
    }

    // Replaces the file's whole content with the text, through a temporary file;
    // a file that holds the text already is left as it is.
    static Status WriteFile(const std::string& path, const std::string& text);

    // The texts of the packed game data by data path ("/data/" + file name);
    // once set, a game's data reads are answered from it only.
    static void SetContent(std::map<std::string, std::string> content);
    static bool HasContent();

    // Text decoding shared with the other readers.
    static std::string DecodeText(std::string bytes);

  private:
    static std::unordered_map<std::type_index, std::shared_ptr<IData>>& Registry();
    static Status NoRecord(const std::string& path);
};
