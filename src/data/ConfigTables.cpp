/*
 * Defines the colour tables that the header only declares, and picks the camera levels by the
 * orientation flag. The tables are constant after start-up; only the flag can change a result.
 */
#include "data/ConfigTables.h"

#include "data/ProcessState.h"

namespace {

// Components run from 0 to 1, so yellow divides byte values by 255: 235 becomes about 0.92 and 4
// about 0.016.
constexpr core::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1},
    kYellow{1, 235.f / 255.f, 4.f / 255.f, 1}, kCyan{0, 1, 1, 1}, kMagenta{1, 0, 1, 1},
    kGrey{0.5f, 0.5f, 0.5f, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};

}  // namespace

// The length is part of the type, so adding a colour means changing the header as well.
const std::array<core::Color, 8> ConfigTables::colorlist = {
    core::Color{1, 0.5f, 0, 1}, kYellow, kGreen, kCyan, kBlue, kMagenta, kRed, kBlack};

const std::array<core::Color, 13> ConfigTables::brushColor = {
    kRed,
    core::Color{0.945f, 0.376f, 0.121f, 1},
    core::Color{1, 0.752f, 0, 1},
    core::Color{0.439f, 0.803f, 0.384f, 1},
    core::Color{0.078f, 0.764f, 0.603f, 1},
    core::Color{0.102f, 0.827f, 0.937f, 1},
    core::Color{0.105f, 0.627f, 0.937f, 1},
    core::Color{0.262f, 0.372f, 0.764f, 1},
    core::Color{0.361f, 0.255f, 0.627f, 1},
    core::Color{0.753f, 0.31f, 0.725f, 1},
    kGrey,
    kBlack,
    kWhite};

const std::array<core::Color, 5> ConfigTables::attrColor = {kRed, kGreen, kYellow, kBlue, kCyan};

// Reads the flag on each call; a caller that keeps the array misses a later change of orientation.
std::array<int, 3> ConfigTables::CameraScaleLevel() {
    if (ConfigState::isLand) return {2, 5, 9};
    return {4, 9, 14};
}
