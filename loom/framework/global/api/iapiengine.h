#pragma once

#include <string>

#include <QJSValue>

#include "brio/modularity/context.h"

class QObject;

namespace loom::api {
// What a script host tells API objects about the script that runs.
struct CallerInfo
{
    int apiversion = 0;
    // The extension framework puts the extension's location and URI here; the application's own
    // scripts leave both empty.
    std::string path;
    std::string uri;
};

// The narrow view of a script engine that API objects get.
class IApiEngine
{
public:
    virtual ~IApiEngine() = default;

    virtual const brio::modularity::ContextPtr& iocContext() const = 0;
    virtual int apiversion() const = 0;
    virtual CallerInfo callerInfo() const = 0;

    virtual QJSValue newQObject(QObject* o) = 0;
    virtual QJSValue newObject() = 0;
    virtual QJSValue newArray(unsigned int length = 0) = 0;
    virtual QJSValue freeze(const QJSValue& val) = 0;
};
} // namespace loom::api
