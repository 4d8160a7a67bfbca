#pragma once
// Registers the view classes of the tests' second generated package.
class GenCheckBinder {
  public:
    static void BindAll();
};
