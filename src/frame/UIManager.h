#pragma once
// One instance of each main editor panel view for the whole run: built once
// by its class's CreateInstance, then reused. The pages that show a cached
// panel take their handlers off it when they go and leave it alive for the
// next visit; a panel that was disposed all the same is never handed out
// again, a new one is built in its place. Main thread only.
#include <algorithm>
#include <memory>
#include <vector>

#include "ui/Object.h"

class UIManager {
  public:
    static UIManager& Instance();
    // Tests: forgets the cached views (the toolkit releases them with its root).
    static void Reset();

    template <class T>
    static std::shared_ptr<T> Get() {
        auto& cache = Instance().cache;
        std::erase_if(cache, [](const std::shared_ptr<ui::Object>& v) {
            return !v || (typeid(*v) == typeid(T) && v->Disposed());
        });
        for (auto& v : cache)
            if (typeid(*v) == typeid(T)) return std::static_pointer_cast<T>(v);
        std::shared_ptr<T> made = T::CreateInstance();
        if (made) cache.push_back(made);
        return made;
    }
    // Whether this view is one of the cached panels.
    static bool Holds(const ui::Object* view);

    std::vector<std::shared_ptr<ui::Object>> cache;
};
