/*
 * Defines most tables in place as inline members, so including files share one copy, and leaves
 * the three colour lists to the source file. Only CameraScaleLevel depends on state that can
 * change.
 */
#pragma once
// The constant tables of the scene and the editors: movement speeds and
// frequencies, depths and offsets, pivots, colour lists, file extensions.
#include <array>
#include <string>

#include "core/Geometry.h"

struct ConfigTables {
    // The values fall as the index rises, from 4 at index 0 to 0.2 at index 4, while MoveSpeed
    // below rises.
    static inline const std::array<float, 5> MoveFrequency = {4.f, 3.f, 1.5f, 0.8f, 0.2f};
    static inline const std::array<int, 5> MoveSpeed = {1, 2, 3, 4, 5};
    static inline const std::array<std::string, 3> url = {
        "ui://0z0cjbc5pykj35", "ui://0z0cjbc5pykj34", "ui://0z0cjbc5pykj37"};
    static constexpr int DefaultCameraSize = 9;
    static constexpr core::Vec3 EventPosOffset = {0.5f, -0.5f, -0.9f};
    static constexpr core::Vec2 CharPivot = {0.5f, 0.2f};
    static constexpr core::Vec3 PreviewPos = {1000.f, 1000.f, -10.f};
    // The depth is the negated index: layer 2 lies at -2.
    static inline const std::array<int, 3> MapLayerDepth = {0, -1, -2};
    static constexpr float YZscale = 0.1f;
    static constexpr int TopZ = -11;
    static constexpr int EvDepthEdit = -18;
    // Ordered row by row, index = 3 x row + column, with x = column / 2 and y = row / 2. Index 5
    // is row 1, column 2, so (1, 0.5).
    static inline const std::array<core::Vec2, 9> pivot = {
        core::Vec2{0, 0},    core::Vec2{0.5f, 0},    core::Vec2{1, 0},
        core::Vec2{0, 0.5f}, core::Vec2{0.5f, 0.5f}, core::Vec2{1, 0.5f},
        core::Vec2{0, 1},    core::Vec2{0.5f, 1},    core::Vec2{1, 1}};
    static const std::array<core::Color, 8> colorlist;
    static const std::array<core::Color, 13> brushColor;
    static const std::array<core::Color, 5> attrColor;
    // Entries include the dot and are lower case, so an exact comparison needs the extension in
    // that form.
    static inline const std::array<std::string, 2> imageExt = {".png", ".jpg"};
    static inline const std::array<std::string, 3> audioExt = {".mp3", ".wav", ".ogg"};

    // A new array each time: (2, 5, 9) in landscape, (4, 9, 14) otherwise.
    static std::array<int, 3> CameraScaleLevel();
};
