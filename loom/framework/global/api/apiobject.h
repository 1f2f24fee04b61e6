#pragma once

#include <QObject>

#include "brio/modularity/contextable.h"

#include "framework/global/api/iapiengine.h"

namespace loom::api {
using Contextable = brio::modularity::Contextable;

// Base of the objects that scripts see: their invokable methods and properties are the API. The IoC
// context comes from the engine that made the object (the process-wide one without an engine).
class ApiObject : public QObject, public Contextable
{
    Q_OBJECT

public:
    explicit ApiObject(IApiEngine* e);

    IApiEngine* engine() const { return m_engine; }

private:
    IApiEngine* m_engine = nullptr;
};
} // namespace loom::api
