/*
 * Keeps the cached views in one list, made on first use, and tests membership by object address,
 * not by type.
 */
#include "frame/UIManager.h"

UIManager& UIManager::Instance() {
    static UIManager manager;
    return manager;
}

void UIManager::Reset() {
    Instance().cache.clear();
}

bool UIManager::Holds(const ui::Object* view) {
    if (!view) return false;
    const auto& cache = Instance().cache;
    return std::any_of(cache.begin(), cache.end(),
                       [view](const std::shared_ptr<ui::Object>& v) { return v.get() == view; });
}
