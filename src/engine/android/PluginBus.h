#pragma once
// The message bus of the desktop stand-ins for the Android plug-ins. A plug-in
// answers with one text to a method of a named scene object; the bus carries
// it to the main thread and hands it over at the start of the next frame, to
// every component of the first active object of that name that receives
// plug-in messages. Sending is allowed from any thread.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::android {

// Implemented by the bridge components that plug-ins answer.
class PluginReceiver {
  public:
    virtual ~PluginReceiver() = default;
    // Called on the main thread. Answers whether the method exists on this receiver.
    virtual bool ReceiveMessage(std::string_view method, const std::string& text) = 0;
};

class PluginBus {
  public:
    // Any thread. The message waits for the next frame's input phase.
    static void Send(std::string objectName, std::string methodName, std::string text);

    // Main thread: makes sure the current App delivers messages each frame.
    // Bridges call it when they are made.
    static void Attach();

    // Main thread: hands over every message sent before the call; messages
    // sent meanwhile wait for the next delivery. Returns how many were handed
    // over. Run by the frame once attached; tests without an App call it.
    static int Deliver();

    // Messages waiting (tests).
    static std::size_t Pending();
    // Drops waiting messages (tests).
    static void Clear();
};

}  // namespace engine::android
