#pragma once
// The weighted choice among an enemy's behaviours. Behaviours whose action,
// weight and duration add up to the same key form one group: the group is
// available only while every member's condition holds, and it is chosen with
// the weight of its first member, which is then the behaviour taken. (Games
// rely on this grouping, odd as it is: a second behaviour of the same key works
// as an extra condition of the first.)
#include <vector>

class BehaviourChoice {
  public:
    using Behaviours = std::vector<std::vector<int>>;

    BehaviourChoice() { groups_.reserve(8); }

    // Positions of one behaviour; a behaviour too short for one reads it as 0.
    static int Action(const std::vector<int>& behaviour);
    static int ConditionKind(const std::vector<int>& behaviour);
    static int Weight(const std::vector<int>& behaviour);
    static int Frames(const std::vector<int>& behaviour);

    // The index of the behaviour taken, or -1 when no group is available or the
    // weights leave nothing to draw. `holds(i)` tests behaviour i's condition
    // (each exactly once, in order); `r` is a uniform draw in [0, 1].
    template <class Holds>
    int Choose(const Behaviours& behave, Holds&& holds, float r);

  private:
    struct Group {
        long long key;
        bool available;
        int first;
    };
    // Kept between choices so that choosing allocates nothing once it has grown.
    std::vector<Group> groups_;
};

template <class Holds>
int BehaviourChoice::Choose(const Behaviours& behave, Holds&& holds, float r) {
    groups_.clear();
    long long total = 0;
    for (int i = 0; i < static_cast<int>(behave.size()); ++i) {
        const auto& b = behave[static_cast<std::size_t>(i)];
        const bool condition = holds(i);
        const long long key = static_cast<long long>(Action(b)) + Weight(b) + Frames(b);
        Group* found = nullptr;
        for (auto& g : groups_) {
            if (g.key == key) {
                found = &g;
                break;
            }
        }
        if (found) {
            if (!condition && found->available) {
                // The member's own weight leaves the total, not the group's.
                total -= Weight(b);
                found->available = false;
            }
        } else {
            groups_.push_back({key, condition, i});
            if (condition) total += Weight(b);
        }
    }
    const double draw = static_cast<double>(r) * static_cast<double>(total);
    long long sum = 0;
    for (const auto& g : groups_) {
        if (!g.available) continue;
        sum += Weight(behave[static_cast<std::size_t>(g.first)]);
        if (draw < static_cast<double>(sum)) return g.first;
    }
    return -1;
}
