#include "drawlogger.h"

#include "brio/logger/log.h"

using namespace loom::draw;

namespace {
constexpr std::string_view DRAW_OBJ_TAG = "DRAW_OBJ";
}

void DrawObjectsLogger::beginObject(const std::string& name)
{
    m_objects.push_back(name);
    const std::string indent(m_objects.size(), ' ');
    LOGD_T(DRAW_OBJ_TAG) << "Begin: " << indent << name;
}

void DrawObjectsLogger::endObject()
{
    IF_ASSERT_FAILED(!m_objects.empty())
    {
        return;
    }
    const std::string indent(m_objects.size(), ' ');
    LOGD_T(DRAW_OBJ_TAG) << "End:   " << indent << m_objects.back();
    m_objects.pop_back();
}
