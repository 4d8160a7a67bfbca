#pragma once
// Registers the running game's view classes with the UI toolkit, so every
// instance of their components, top level, nested or as list rows, is built as
// its class. Panels are registered for the layout of the current orientation,
// so the game run calls it after the landscape flag is final and the package
// is added; calling it again replaces the registrations.
class RunUIBinder {
  public:
    static void BindAll();
};
