#pragma once

#include <QString>

#include "framework/global/api/apiobject.h"

namespace loom::api {
// Logging for scripts, into the framework's log; without a tag the lines carry "Api".
class LogApi : public ApiObject
{
    Q_OBJECT

public:
    explicit LogApi(IApiEngine* e = nullptr);

    Q_INVOKABLE void error(const QString& message);
    Q_INVOKABLE void error(const QString& tag, const QString& message);
    Q_INVOKABLE void warn(const QString& message);
    Q_INVOKABLE void warn(const QString& tag, const QString& message);
    Q_INVOKABLE void info(const QString& message);
    Q_INVOKABLE void info(const QString& tag, const QString& message);
    Q_INVOKABLE void debug(const QString& message);
    Q_INVOKABLE void debug(const QString& tag, const QString& message);
};
} // namespace loom::api
