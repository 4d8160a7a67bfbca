#pragma once
// A message carried on the game-state monitors' message bus.
#include <any>
#include <optional>
#include <string>

#include "engine/Math.h"

class MsgModel {
  public:
    explicit MsgModel(std::any body) : m_body(std::move(body)) {}
    explicit MsgModel(std::string name) : m_name(std::move(name)) {}
    // A bare literal is a name, never a body.
    explicit MsgModel(const char* name) : m_name(std::string(name)) {}
    MsgModel(std::string name, std::any body) : m_name(std::move(name)), m_body(std::move(body)) {}
    MsgModel(std::string name, std::any body, std::string type)
        : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}
    virtual ~MsgModel() = default;

    const std::optional<std::string>& Name() const { return m_name; }
    const std::any& Body() const { return m_body; }
    void SetBody(std::any body) { m_body = std::move(body); }
    const std::optional<std::string>& Type() const { return m_type; }
    void SetType(std::optional<std::string> type) { m_type = std::move(type); }

    // Absent name, body or type print as "null".
    virtual std::string ToString() const;

    engine::Vec3 pos;
    std::optional<std::string> m_name;
    std::optional<std::string> m_type;
    std::any m_body;
};
