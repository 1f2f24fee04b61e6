#pragma once

#include <QImage>
#include <QString>

namespace uitest {
// A private X server (Xvfb, 1280×800, 24 bit) for the life of the object; Mesa draws OpenGL on it.
class XServer
{
public:
    XServer();
    ~XServer();

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool isRunning() const { return m_pid > 0 && !m_display.isEmpty(); }
    // ":N"
    const QString& display() const { return m_display; }

    // The whole screen, taken by a child process of the tests that connects to the server.
    QImage screenshot() const;

private:
    long m_pid = -1;
    QString m_display;
};
} // namespace uitest
