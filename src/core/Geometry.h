#pragma once
// The one point, colour and rectangle type of every layer, from the project
// data up to the screens. Header-only and free of any library, so the data
// layer uses them without knowing anything of drawing. The engine and the UI
// toolkit name them as their own (engine::Vec2 is core::Vec2).
#include <cstdint>

namespace core {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4 a, Vec4 b) = default;
};

// Colour with float channels in [0, 1] (tones may go below 0 or above 1 on purpose).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color x, Color y) = default;
    friend Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Bytes in memory order r, g, b, a (the vertex and pixel layout).
    std::uint32_t ToRGBA8() const {
        auto q = [](float v) -> std::uint32_t {
            v = v < 0 ? 0 : (v > 1 ? 1 : v);
            return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
        };
        return q(r) | (q(g) << 8) | (q(b) << 16) | (q(a) << 24);
    }
    static Color FromRGBA8(std::uint32_t p) {
        return {(p & 0xff) / 255.0f, ((p >> 8) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f,
                ((p >> 24) & 0xff) / 255.0f};
    }
    Vec4 ToVec4() const { return {r, g, b, a}; }
};

// A colour as four bytes, the form layouts write ("#rrggbbaa") and the UI's
// vertices carry; Color is the same colour in floats, for the scene and shaders.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 Rgba(std::uint32_t rgba) {
        return {std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8),
                std::uint8_t(rgba)};
    }
    Color32 Modulate(const Color32& o) const {
        return {std::uint8_t(r * o.r / 255), std::uint8_t(g * o.g / 255),
                std::uint8_t(b * o.b / 255), std::uint8_t(a * o.a / 255)};
    }
    friend bool operator==(const Color32&, const Color32&) = default;
};

// Packs r, g, b, a bytes into the memory order of a pixel.
constexpr std::uint32_t PackRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) |
           (std::uint32_t(a) << 24);
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    Rect Intersect(const Rect& o) const {
        const float l = x > o.x ? x : o.x, t = y > o.y ? y : o.y;
        const float r = XMax() < o.XMax() ? XMax() : o.XMax();
        const float b = YMax() < o.YMax() ? YMax() : o.YMax();
        return {l, t, r > l ? r - l : 0.f, b > t ? b - t : 0.f};
    }
    bool Empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(Rect a, Rect b) = default;
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(RectInt a, RectInt b) = default;
};

}  // namespace core
