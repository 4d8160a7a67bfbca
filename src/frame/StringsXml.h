#pragma once
// The strings file that translates layout texts ("EnglishUI"): an XML document
//
//   <strings>
//     <component name="ProjectPanel">
//       <string name="title">Projects</string>
//     </component>
//   </strings>
//
// read into component name -> element name -> text, the form the UI toolkit's
// strings source takes.
#include <map>
#include <string>
#include <string_view>

#include "data/Result.h"

using LayoutStrings = std::map<std::string, std::map<std::string, std::string>>;

class StringsXml {
  public:
    // Fails with the line of the first fault.
    static Result<LayoutStrings> Parse(std::string_view xml);
};
