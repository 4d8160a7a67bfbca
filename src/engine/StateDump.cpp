/*
 * Keeps named text producers and calls them on demand to build the whole dump or one section; no
 * text is cached, so each call shows the state of that moment. Producers must not add or remove
 * sections while they run, because the loops calling them hold pointers or iterators into
 * entries_.
 */
#include "engine/StateDump.h"

#include <algorithm>

namespace engine {

namespace {
// Empty text stays empty, so a section with nothing to say is just its heading.
void Terminate(std::string& text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
}
}  // namespace

StateDump::Id StateDump::Add(std::string name, Producer producer) {
    Id id = nextId_++;
    entries_.push_back(Entry{id, std::move(name), std::move(producer)});
    return id;
}

void StateDump::Remove(Id id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

bool StateDump::Has(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name == name; });
}

std::string StateDump::Produce() const {
    std::vector<const Entry*> order;
    for (const auto& e : entries_) order.push_back(&e);
    // Sorting pointers leaves entries_ in the order of adding, which the stable sort keeps among
    // equal names.
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry* a, const Entry* b) { return a->name < b->name; });
    std::string out;
    for (const Entry* e : order) {
        out += '[';
        out += e->name;
        out += "]\n";
        std::string text;
        if (e->producer) e->producer(text);
        Terminate(text);
        out += text;
    }
    return out;
}

std::string StateDump::Section(const std::string& name) const {
    std::string out;
    for (const auto& e : entries_)
        if (e.name == name && e.producer) {
            std::string text;
            e.producer(text);
            Terminate(text);
            out += text;
        }
    return out;
}

}  // namespace engine
