#pragma once
// Texts the web service sends (notices, update notes) are shown with links
// and basic formatting only: bold, italic, underline, colour and links whose
// target is http or https. Every other markup tag is dropped with its
// brackets (pictures, sizes, links to other schemes keep their text only), so
// a server can neither load pictures nor point the browser elsewhere.
#include <string>
#include <string_view>

class ServerText {
  public:
    static std::string Clean(std::string_view text);
    static bool IsWebLink(std::string_view url);
};
