#pragma once

#include <string>

#include "framework/global/types/val.h"

namespace loom {
// A JSON text form of any Val, lists and maps included, that reads back as an equal Val (type tags, 64-bit
// integers and doubles exactly). Each value is written as [type, payload], with the stored alternative as a
// third element when it is not the one the type implies (after Val::setType):
//   [2,5]  [4,0.1]  [4,"nan"]  [3,"9007199254740993"]  [5,"text"]  [8,"#ff0000"]  [6,[[1,true],[2,7]]]
//   [7,{"k":[5,"v"]}]
// Meant for passing values as text, e.g. between running instances.
std::string valToJson(const Val& val);
// The Val of a text made by valToJson; an empty Val and ok false when the text is not such a form.
Val valFromJson(const std::string& text, bool* ok = nullptr);
} // namespace loom
