#pragma once
// The textual state dump: subsystems add named sections, and the dump lists them
// sorted by name (sections of one name in the order they were added), each as
//   [name]
//   its text, every line ending in a newline
// so end-to-end tests can look for lines. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class StateDump {
  public:
    using Id = std::uint64_t;
    // Appends the section's text to `out`.
    using Producer = std::function<void(std::string& out)>;

    Id Add(std::string name, Producer producer);
    void Remove(Id id);
    bool Has(const std::string& name) const;

    std::string Produce() const;
    // One section's text (without its heading); empty when there is none.
    std::string Section(const std::string& name) const;

  private:
    struct Entry {
        Id id;
        std::string name;
        Producer producer;
    };
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace engine
