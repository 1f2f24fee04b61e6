#pragma once

#include <deque>
#include <string>

namespace loom::draw {
// Mirrors beginObject/endObject of a provider into "DRAW_OBJ" debug lines, indented by nesting depth.
class DrawObjectsLogger
{
public:
    void beginObject(const std::string& name);
    void endObject();

private:
    std::deque<std::string> m_objects;
};
} // namespace loom::draw
