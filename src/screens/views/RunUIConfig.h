#pragma once
// The running game's UI package: its name, and the rule that picks a panel's
// layout for the game's orientation (a landscape game's panels are the
// layouts named with "_Land" after the portrait name).
#include <string>

class RunUIConfig {
  public:
    static constexpr const char* PACKAGE_NAME = "RunUI";
    static constexpr const char* FLAT_SUFFIX_NAME = "_Land";
    // The package folder under the program's assets.
    static constexpr const char* kFolder = "UI/RunUI";
    // The picture the package cuts its images from; a game's own skin replaces it.
    static constexpr const char* kSkinFile = "Skin.png";

    static std::string Combine(const std::string& uipath);
};
