#include "framework/global/api/internal/logapi.h"

#include <string>

#include "brio/logger/log.h"

namespace loom::api {
namespace {
const QString DEFAULT_TAG = QStringLiteral("Api");
}

LogApi::LogApi(IApiEngine* e)
    : ApiObject(e)
{ }

void LogApi::error(const QString& message)
{
    error(DEFAULT_TAG, message);
}

void LogApi::error(const QString& tag, const QString& message)
{
    const std::string t = tag.toStdString();
    LOGE_T(t) << message;
}

void LogApi::warn(const QString& message)
{
    warn(DEFAULT_TAG, message);
}

void LogApi::warn(const QString& tag, const QString& message)
{
    const std::string t = tag.toStdString();
    LOGW_T(t) << message;
}

void LogApi::info(const QString& message)
{
    info(DEFAULT_TAG, message);
}

void LogApi::info(const QString& tag, const QString& message)
{
    const std::string t = tag.toStdString();
    LOGI_T(t) << message;
}

void LogApi::debug(const QString& message)
{
    debug(DEFAULT_TAG, message);
}

void LogApi::debug(const QString& tag, const QString& message)
{
    const std::string t = tag.toStdString();
    LOGD_T(t) << message;
}
} // namespace loom::api
