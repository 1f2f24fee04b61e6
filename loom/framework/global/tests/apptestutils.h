#pragma once

#include <functional>
#include <map>
#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "brio/logger/logdest.h"
#include "brio/logger/logger.h"

namespace loom::apptest {
// A private home for this test process (HOME and the XDG folders under one mkdtemp folder), set before the
// first Qt object reads them, and one QApplication (offscreen) shared by the tests of the process.
const QString& testHome();
void ensureApp();

// A folder of its own for one test, under the test home.
QString makeTempDir(const QString& name);

// Routes the process-wide logger into memory while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    std::string content() const { return m_dest->content(); }
    bool contains(const std::string& text) const { return content().find(text) != std::string::npos; }

private:
    brio::logger::MemLogDest* m_dest = nullptr;
};

// Child processes: this test binary started again in a role registered with ChildRole. The child runs the
// role's function instead of the tests and exits with its result.
using ChildMain = std::function<int(const QStringList& args)>;

struct ChildRole
{
    ChildRole(const char* name, ChildMain main);
};

// The environment a child gets: the given home (HOME and XDG folders) over this process's environment.
QStringList childEnvironment(const QString& home);

struct ChildResult
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray output;
};

ChildResult runChild(const QString& role, const QStringList& args, const QString& home, int timeoutMs = 60000);

// Sets HOME and the XDG folders of this process to folders under `home`.
void setHomeEnvironment(const QString& home);

// Reads a text file whole; empty when it cannot be read.
std::string readTextFile(const QString& path);
} // namespace loom::apptest
