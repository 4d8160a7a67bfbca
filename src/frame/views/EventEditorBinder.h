#pragma once
// Registers the editor package's view classes with the UI toolkit, so every
// instance of their components, top level or nested, is built as its class.
// Start-up calls it once, after adding the package and before any editor view.
class EventEditorBinder {
  public:
    static void BindAll();
};
