#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QString>
#include <QTimer>

#include "brio/logger/logdest.h"

#include "framework/ui/uitypes.h"

namespace loom::ui {
// A log destination that watches for the rendering layer's failure messages. Called on whatever thread
// logs, under the logger's lock; the flag is read on the main thread.
class GraphicsProblemsDetectorLogDest : public brio::logger::LogDest
{
public:
    GraphicsProblemsDetectorLogDest();

    std::string name() const override;
    void write(const brio::logger::LogMsg& msg) override;

    bool found() const { return m_found.load(); }

private:
    std::atomic<bool> m_found { false };
};

// Chooses the graphics API before the first window and remembers, per application version, which one
// works, in "required_graphicsapi.dat" of the user's application data folder. Main thread only.
class GraphicsApiProvider
{
public:
    enum class Status {
        Unconfirmed = 1,
        Failed = 2,
        Confirmed = 3,
    };

    struct Data
    {
        QString appVersion;
        QString apiName;
        int status = static_cast<int>(Status::Unconfirmed);
    };

    explicit GraphicsApiProvider(const QString& appVersion);
    ~GraphicsApiProvider();

    GraphicsApi requiredGraphicsApi();
    GraphicsApi nextGraphicsApi(GraphicsApi api) const;

    // Calls back once: false when a failure message was logged, true once a test item has painted.
    void listen(std::function<void(bool)> callback);

    void setApiStatus(GraphicsApi api, Status status);
    // Records the next API to try; true when the record reached the file.
    bool switchToNextApi(GraphicsApi api, GraphicsApi* next = nullptr);

    Data readData() const;
    bool writeData(const Data& data);

    static QString dataFilePath();
    static GraphicsApi graphicsApi();
    static QString graphicsApiName();
    static QString apiToString(GraphicsApi api);
    static GraphicsApi apiByName(const QString& name);

private:
    void poll();

    QString m_appVersion;
    GraphicsProblemsDetectorLogDest* m_logDest = nullptr;
    std::function<void(bool)> m_callback;
    QTimer m_timer;
};

// The flags of the QML graphics test item: one exists, and one has painted.
struct GraphicsTestFlags
{
    static std::atomic<bool> created;
    static std::atomic<bool> painted;
};
} // namespace loom::ui
