#include "framework/global/api/internal/processapi.h"

#include <string>
#include <vector>

namespace loom::api {
namespace {
std::vector<std::string> toStdStrings(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const QString& s : list) {
        out.push_back(s.toStdString());
    }
    return out;
}
} // namespace

ProcessApi::ProcessApi(IApiEngine* e)
    : ApiObject(e)
{ }

int ProcessApi::execute(const QString& program, const QStringList& args)
{
    return m_process()->execute(program.toStdString(), toStdStrings(args));
}

bool ProcessApi::startDetached(const QString& program, const QStringList& args)
{
    return m_process()->startDetached(program.toStdString(), toStdStrings(args));
}
} // namespace loom::api
