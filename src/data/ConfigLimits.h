/*
 * Gathers constants in a struct without state, so they are read through the class name and need no
 * object. The integers are usable in constant expressions; the strings are inline, so all files
 * that include the header share one copy of each.
 */
#pragma once
// Fixed texts and the limits of what a project may hold and an input may take.
#include <string>

struct ConfigLimits {
    static inline const std::string RootPathDefault = "/mnt/sdcard/Vellomar/";
    static inline const std::string DataVersion = "1.5";
    static inline const std::string insidePL = "tool/ipl";
    static inline const std::string IconRelatePath = "/icon/icon.png";

    static constexpr int MinJVar = 0;
    static constexpr int MinInputVar = 1;
    static constexpr int MaxInputVar = 9999;
    static constexpr int MinInputTimer = 1;
    static constexpr int MaxInputTimer = 9999;
    // Symmetric about zero, so negating a value within the range keeps it within the range.
    static constexpr int MaxJudgeVar = 9999999;
    static constexpr int MinJudgeVar = -9999999;
    static constexpr int MaxGoldVar = 99999;
    static constexpr int MapMinWidth = 10;
    static constexpr int MapMinHeight = 10;
    // With the limit below, the largest map has 96 x 96 = 9216 cells per layer.
    static constexpr int MapMaxWidth = 96;
    static constexpr int MapMaxHeight = 96;
    static constexpr int NoMax = 199;
    static constexpr int ValueMax = 499;
    static constexpr int MaxMapCount = 1000;
    static constexpr int MapMaxID = 10000;
    static constexpr int ComEvStartID = 100000;
    static constexpr int CloneMax = 100;
    static constexpr int EventLayer = 3;
    static constexpr int TilePixelWidth = 32;
    static constexpr int TileViewWidth = 90;
    static constexpr int TileSceneWidth = 1;
    static constexpr int ImgMaxWidth = 1000;
    static constexpr int ImgMaxHeight = 1000;
};
