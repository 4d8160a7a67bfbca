#pragma once
// Builds every component of a UI package and checks it comes out as its view
// class with a bound field for each element its layout holds (controllers,
// children, transitions), and no field the layout lacks. Run with the binding's
// name check on, so elements of one kind that changed places are caught.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/Package.h"
#include "ui/View.h"

namespace viewcheck {

// One line per fault, naming the component and the element. `include` picks
// the components to build (a package with panels in two orientations registers
// one of them at a time); all when empty.
inline std::vector<std::string> CheckPackageViews(
    const ui::Package& package, const std::function<bool(const std::string&)>& include = {}) {
    std::vector<std::string> faults;
    for (auto& item : package.Items()) {
        if (item->type != ui::PackageItemType::Component || !item->layout) continue;
        if (include && !include(item->name)) continue;
        const std::string& name = item->name;
        ui::ObjectPtr o = ui::Package::CreateObject(package.Name(), name);
        if (!o) {
            faults.push_back(name + ": not built: " + ui::Package::LastError());
            continue;
        }
        auto* view = dynamic_cast<ui::BoundView*>(o.get());
        if (!view || view->ViewResource() != name) {
            faults.push_back(name + ": not built as its view class");
            o->Dispose();
            continue;
        }
        std::vector<std::string> expected;
        for (auto& c : item->layout->controllers) expected.push_back(c.name);
        for (auto& e : item->layout->children) expected.push_back(e.name);
        for (auto& t : item->layout->transitions) expected.push_back(t.name);
        std::vector<std::string> bound, unbound;
        view->VisitFields([&](std::string_view field, const void* p) {
            (p ? bound : unbound).emplace_back(field);
        });
        std::set<std::string> have(bound.begin(), bound.end());
        for (auto& e : expected)
            if (!have.count(e))
                faults.push_back(name + ": element \"" + e + "\" has no bound field");
        for (auto& f : unbound) faults.push_back(name + ": field m_" + f + " is null");
        if (bound.size() + unbound.size() != expected.size())
            faults.push_back(name + ": " + std::to_string(bound.size() + unbound.size()) +
                             " fields for " + std::to_string(expected.size()) + " elements");
        o->Dispose();
    }
    return faults;
}

}  // namespace viewcheck
