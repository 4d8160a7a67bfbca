#include "frame/UIManager.h"

UIManager& UIManager::Instance() {
    static UIManager manager;
    return manager;
}

void UIManager::Reset() {
    Instance().cache.clear();
}
