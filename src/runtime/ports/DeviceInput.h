#pragma once
// The hero's input source: the on-screen controller of the game screens (or a
// test's fake). The hero reads only the held direction; the buttons reach the
// screens through the controller's handler lists instead.

enum class InputType : int { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

class IDeviceInput {
  public:
    virtual ~IDeviceInput() = default;
    InputType dir = InputType::NONE;
    // Always false for the on-screen controller: its buttons act through handlers.
    bool fireDown = false;
    bool menuDown = false;
    bool triaDown = false;
    bool quadDown = false;
};
