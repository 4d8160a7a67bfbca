#pragma once
// The one header a record needs. A record is a struct with public fields whose
// names are its JSON keys, and one member template that lists them in
// declaration order, base fields first:
//
//     struct IDModel {
//         int id = 0;
//         std::optional<std::string> name;  // absent until set: left out of general files
//         template <class V>
//         void Fields(V& v) { v("id", id); v("name", name); }
//     };
//     struct CommonEvModel : IDModel {
//         int execute = 0;
//         CommandList commandList = NewCommandList();
//         template <class V>
//         void Fields(V& v) { IDModel::Fields(v); v("execute", execute); v("commandList",
//         commandList); }
//     };
//
// That list drives both JSON encodings (JsonWriter.h), both readers
// (JsonReader.h), equality (RecordEquals) and copying (DeepCopy.h; fields are
// values, so a copy shares nothing). Field types: see RecordTraits.h.
//
// A polymorphic family (a list that holds records of several classes and must
// keep each one's class) has a root deriving PolyDerive<Root, PolyBase<Root>>
// that supplies `static constexpr const char* kTypeKey` (the member naming
// the class), `static std::unique_ptr<Root> CreateByType(std::string_view)`
// (its one registry), `static void AfterRead(Poly<Root>&)` (may replace a
// record read through a Poly) and `static void AfterReadRecord(Root&)` (runs
// after every record of the family is read); each member class
// derives PolyDerive<Class, Base> and is held as Poly<Root>. The command records
// (CommandModels.h) are the example.
#include <memory>
#include <variant>

#include "data/JsonReader.h"
#include "data/JsonWriter.h"
#include "data/Poly.h"
#include "data/RecordCompare.h"
#include "data/RecordTraits.h"

template <class D, class B>
class PolyDerive : public B {
  public:
    using B::B;

    void VisitDynamic(const DynamicVisitor& visitor) override {
        std::visit([this](auto* v) { VisitFields(*static_cast<D*>(this), *v); }, visitor);
    }
    std::unique_ptr<typename B::PolyRoot> CloneDynamic() const override {
        return std::make_unique<D>(static_cast<const D&>(*this));
    }
};
