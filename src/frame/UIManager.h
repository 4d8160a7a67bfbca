#pragma once
// One instance of each main editor panel view for the whole run: built once
// by its class's CreateInstance, then reused. Main thread only.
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
        for (auto& v : cache)
            if (v && typeid(*v) == typeid(T)) return std::static_pointer_cast<T>(v);
        std::shared_ptr<T> made = T::CreateInstance();
        if (made) cache.push_back(made);
        return made;
    }

    std::vector<std::shared_ptr<ui::Object>> cache;
};
