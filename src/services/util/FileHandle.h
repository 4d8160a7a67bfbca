#pragma once
// File-size texts and folder sizes.
#include <string>

#include "data/Result.h"

class FileHandle {
  public:
    // A whole number and a unit letter B, K, M, G, T or P ("1K", "2M"); sizes
    // beyond the petabytes stay in P.
    static std::string HumanReadableFilesize(double size);
    // The bytes of all files in the folder and its sub-folders (links not
    // followed); 0 for a missing folder, a failure for one that cannot be listed.
    static Result<double> GetDirectoryLength(const std::string& dirPath);
};
