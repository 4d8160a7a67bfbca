/*
 * Picks the layout name by orientation: "Menu" becomes "Menu_Land" in landscape.
 */
#include "screens/views/RunUIConfig.h"

#include "data/Config.h"

std::string RunUIConfig::Combine(const std::string& uipath) {
    return Config::isLand ? uipath + FLAT_SUFFIX_NAME : uipath;
}
