#pragma once
// The base of the generated view classes: a view class is the component's
// toolkit class (button, plain component, combo box, progress bar) with its
// elements as m_ fields, created by package and resource name and registered
// by item URL. The generated class supplies kPackage, kPackageId, kResource and
// kItemId, binds its fields in ConstructFromLayout and lists them for checks.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/SceneSingleton.h"
#include "ui/Package.h"

namespace ui {

// Receives each field of a view: the element's name and the bound object (never
// null in a built view: a layout lacking an element refuses the whole object).
using FieldVisitor = std::function<void(std::string_view name, const void* field)>;

// What every view class answers, whatever its class: for tests and tools that
// walk all the views of a package.
class BoundView {
  public:
    virtual ~BoundView() = default;
    virtual std::string_view ViewResource() const = 0;
    virtual void VisitFields(const FieldVisitor& visit) const = 0;
};

template <class Self, class Base>
class View : public Base, public BoundView {
  public:
    // A new instance of the component with every field bound; null when the
    // package lacks it or its layout lacks an element of the class (the
    // refusal, naming the file and the element, is logged once), and null (the
    // object disposed) when it was not built as this class, as happens before
    // the package's binder ran.
    // The resource the instance is built from: a panel names the variant of the
    // current orientation (ResName), other components their own resource.
    static std::string ResourceName() {
        if constexpr (requires { Self::ResName(); })
            return Self::ResName();
        else
            return Self::kResource;
    }
    static std::shared_ptr<Self> CreateInstance() {
        const std::string resource = ResourceName();
        ObjectPtr o = Package::CreateObject(Self::kPackage, resource);
        if (!o) return nullptr;
        auto view = std::dynamic_pointer_cast<Self>(o);
        if (!view) {
            // The package and the binder disagree: a layout of another kind, or
            // the view class was not registered for the item.
            engine::Log::Warn(std::string("view ") + engine::FullTypeName<Self>() + ": \"" +
                              resource + "\" of the package " + Self::kPackage + " was built as " +
                              engine::FullTypeName(typeid(*o)) + ", not as its view class");
            o->Dispose();
        }
        return view;
    }
    // A panel's URL is that of its current variant, looked up in the added
    // package (empty when the package lacks it).
    static std::string URL() {
        if constexpr (requires { Self::ResName(); })
            return Package::GetItemUrl(Self::kPackage, Self::ResName());
        else
            return std::string("ui://") + Self::kPackageId + Self::kItemId;
    }
    std::string_view ViewResource() const override { return Self::kResource; }
};

// Registers a view class with the item-extension registry.
template <class T>
void RegisterView() {
    const std::string url = T::URL();
    if (url.empty()) return;  // a panel the added package lacks
    Package::SetPackageItemExtension(url, [] { return std::make_shared<T>(); });
}

}  // namespace ui
