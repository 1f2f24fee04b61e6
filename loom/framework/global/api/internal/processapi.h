#pragma once

#include <QString>
#include <QStringList>

#include "brio/modularity/inject.h"

#include "framework/global/api/apiobject.h"
#include "framework/global/iprocess.h"

namespace loom::api {
// Starts programs for the application's own scripts (never offered to extensions). The program and its
// arguments go to the process service as they are, without a shell.
class ProcessApi : public ApiObject
{
    Q_OBJECT

public:
    explicit ProcessApi(IApiEngine* e = nullptr);

    // Blocks the calling (main) thread until the program ends; its exit code or a negative code.
    Q_INVOKABLE int execute(const QString& program, const QStringList& args = QStringList());
    Q_INVOKABLE bool startDetached(const QString& program, const QStringList& args = QStringList());

private:
    brio::modularity::GlobalInject<IProcess> m_process;
};
} // namespace loom::api
