#pragma once
// Copying and deleting file trees without ever following a symlink found in
// them: a link is deleted as a link and never copied, so a tree that holds a
// link to somewhere else can neither pull that place in nor damage it.
#include <string>

class FileTree {
  public:
    // Copies one regular file over dest (written to a temporary name beside
    // it and renamed). A symlink source is refused.
    static bool CopyFile(const std::string& src, const std::string& dest, std::string* error);

    // Copies the entries of the folder src into the existing folder dest,
    // making subfolders as needed. Files whose names end in ".meta" and
    // symlinks are left out. Stops at the first failure.
    static bool CopyFolderContents(const std::string& src, const std::string& dest,
                                   std::string* error);

    // Deletes a file, a symlink (the link itself) or a folder tree. A missing
    // path is a success. Stops at the first failure; what was deleted stays deleted.
    static bool Delete(const std::string& path, std::string* error);
};
