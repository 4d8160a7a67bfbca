#pragma once
// Find-or-create of a component that exists once in the scene, and the type
// names such objects are called by. The services' and the screen navigator's
// singletons both come to exist this way.
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine {

// The demangled name of a type, namespaces included ("ui::Root").
inline std::string FullTypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return full;
}
template <class T>
std::string FullTypeName() {
    return FullTypeName(typeid(T));
}

// The class's name without its namespaces ("ZipManager").
template <class T>
std::string ClassName() {
    std::string full = FullTypeName<T>();
    std::size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// The one component T: any T on an active object of the current scene;
// otherwise the active object called `name` (the class name when empty), made
// when missing, gets a T when it has none. Either way the object is kept across
// scene loads. Main thread; null without a current scene.
template <class T>
T* FindOrAddSingleton(std::string name = {}) {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    T* found = scene->FindObjectOfType<T>();
    if (!found) {
        if (name.empty()) name = ClassName<T>();
        SceneObject* object = SceneObject::Find(name);
        if (!object) object = SceneObject::Create(name);
        found = object->GetComponent<T>();
        if (!found) found = object->AddComponent<T>();
    }
    SceneObject::DontDestroyOnLoad(found->Object());
    return found;
}

// The one find-or-create both the services (`Utility::GetSingleton`) and the
// navigator (`PersistentSingleton::GetSingleton`) are called by.
struct SceneSingletons {
    template <class T>
    static T* GetSingleton(std::string name = {}) {
        return FindOrAddSingleton<T>(std::move(name));
    }
};

}  // namespace engine
