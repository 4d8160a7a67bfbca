#pragma once
// The hero's input source: the on-screen controller (and the desktop's keys and
// game controller behind it) reports the current stick direction.
namespace InputType {
constexpr int NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4;
}  // namespace InputType

class IDeviceInput {
  public:
    virtual ~IDeviceInput() = default;
    // One of InputType.
    virtual int dir() const = 0;
};
