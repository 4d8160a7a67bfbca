#pragma once
// Device vibration. The desktop form counts the calls and rumbles a game controller
// when one is connected; tests read the count.
#include <memory>

class Vibration {
  public:
    virtual ~Vibration() = default;
    virtual void Vibrate() = 0;

    // The device's vibration (the desktop form unless one was installed).
    static Vibration& Device();
    static void SetDevice(std::unique_ptr<Vibration> device);
};

class DesktopVibration : public Vibration {
  public:
    void Vibrate() override;
    int Count() const { return count_; }

  private:
    int count_ = 0;
};
