#include "framework/ui/internal/graphicsapiprovider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QStandardPaths>

#include <cstdio>

#include "brio/logger/log.h"
#include "brio/logger/logger.h"

using namespace loom::ui;

std::atomic<bool> GraphicsTestFlags::created { false };
std::atomic<bool> GraphicsTestFlags::painted { false };

GraphicsProblemsDetectorLogDest::GraphicsProblemsDetectorLogDest()
    : brio::logger::LogDest(brio::logger::LogLayout(""))
{ }

std::string GraphicsProblemsDetectorLogDest::name() const
{
    return "GraphicsProblemsDetectorLogDest";
}

void GraphicsProblemsDetectorLogDest::write(const brio::logger::LogMsg& msg)
{
    if (m_found.load()) {
        return;
    }
    const std::string_view message = msg.message;
    for (std::string_view problem : GRAPHICS_PROBLEM_TEXTS) {
        if (message.find(problem) != std::string_view::npos) {
            m_found.store(true);
            std::fprintf(stdout, "found message: %.*s\n", static_cast<int>(problem.size()), problem.data());
            std::fflush(stdout);
            return;
        }
    }
}

GraphicsApiProvider::GraphicsApiProvider(const QString& appVersion)
    : m_appVersion(appVersion)
{
    m_logDest = new GraphicsProblemsDetectorLogDest();
    brio::logger::loggerInstance()->addDest(m_logDest);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { poll(); });
}

GraphicsApiProvider::~GraphicsApiProvider()
{
    m_timer.stop();
    brio::logger::loggerInstance()->removeDest(m_logDest);
    delete m_logDest;
}

QString GraphicsApiProvider::dataFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/required_graphicsapi.dat";
}

QString GraphicsApiProvider::apiToString(GraphicsApi api)
{
    switch (api) {
    case GraphicsApi::Default:
        return "default";
    case GraphicsApi::Software:
        return "software";
    case GraphicsApi::OpenVG:
        return "openvg";
    case GraphicsApi::OpenGL:
        return "opengl";
    case GraphicsApi::Direct3D11:
        return "d3d11";
    case GraphicsApi::Vulkan:
        return "vulkan";
    case GraphicsApi::Metal:
        return "metal";
    case GraphicsApi::Null:
        return "null";
    }
    return QString();
}

GraphicsApi GraphicsApiProvider::apiByName(const QString& name)
{
    for (GraphicsApi api : ALLOWED_APIS) {
        if (apiToString(api) == name) {
            return api;
        }
    }
    return GraphicsApi::Default;
}

GraphicsApi GraphicsApiProvider::graphicsApi()
{
    const QString backend = QQuickWindow::sceneGraphBackend();
    if (backend == u"software") {
        return GraphicsApi::Software;
    }
    if (backend == u"openvg") {
        return GraphicsApi::OpenVG;
    }
    return static_cast<GraphicsApi>(QQuickWindow::graphicsApi());
}

QString GraphicsApiProvider::graphicsApiName()
{
    return apiToString(graphicsApi());
}

GraphicsApi GraphicsApiProvider::requiredGraphicsApi()
{
    const Data data = readData();
    if (data.apiName.isEmpty()) {
        return GraphicsApi::Default;
    }
    if (data.appVersion != m_appVersion) {
        LOGI() << "Graphics GraphicsApi data from another version, the check will be repeated starting from the "
                  "default API,"
               << " data app version: " << data.appVersion << " current app version: " << m_appVersion;
        return GraphicsApi::Default;
    }

    const GraphicsApi api = apiByName(data.apiName);
    IF_ASSERT_FAILED(api != GraphicsApi::Default)
    {
        GraphicsApi next = GraphicsApi::Software;
        switchToNextApi(GraphicsApi::Default, &next);
        return next;
    }

    if (data.status == static_cast<int>(Status::Failed)) {
        GraphicsApi next = GraphicsApi::Software;
        switchToNextApi(api, &next);
        return next;
    }
    return api;
}

GraphicsApi GraphicsApiProvider::nextGraphicsApi(GraphicsApi api) const
{
    if (api == GraphicsApi::Default) {
        api = graphicsApi();
    }
    const auto it = std::find(ALLOWED_APIS.begin(), ALLOWED_APIS.end(), api);
    IF_ASSERT_FAILED(it != ALLOWED_APIS.end())
    {
        return GraphicsApi::Software;
    }
    const auto next = std::next(it);
    return next == ALLOWED_APIS.end() ? GraphicsApi::Software : *next;
}

void GraphicsApiProvider::listen(std::function<void(bool)> callback)
{
    m_callback = std::move(callback);
    m_timer.start(10);
}

void GraphicsApiProvider::poll()
{
    if (m_logDest->found()) {
        m_timer.stop();
        if (m_callback) {
            m_callback(false);
        }
        return;
    }
    if (GraphicsTestFlags::created.load() && GraphicsTestFlags::painted.load()) {
        m_timer.stop();
        if (m_callback) {
            m_callback(true);
        }
    }
}

void GraphicsApiProvider::setApiStatus(GraphicsApi api, Status status)
{
    if (api == GraphicsApi::Default) {
        return;
    }
    writeData({ m_appVersion, apiToString(api), static_cast<int>(status) });
}

bool GraphicsApiProvider::switchToNextApi(GraphicsApi api, GraphicsApi* next)
{
    const GraphicsApi nextApi = nextGraphicsApi(api);
    if (next) {
        *next = nextApi;
    }
    return writeData({ m_appVersion, apiToString(nextApi), static_cast<int>(Status::Unconfirmed) });
}

GraphicsApiProvider::Data GraphicsApiProvider::readData() const
{
    QFile file(dataFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return Data();
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList parts = text.split(u'|', Qt::KeepEmptyParts);
    if (parts.size() > 2) {
        Data data;
        data.appVersion = parts.at(0).trimmed();
        data.apiName = parts.at(1).trimmed();
        bool ok = false;
        data.status = parts.at(2).trimmed().toInt(&ok);
        if (!ok) {
            data.status = 0;
        }
        return data;
    }
    LOGE() << "Graphics GraphicsApi data has bad format: " << text << ", file: " << file.fileName();
    return Data();
}

bool GraphicsApiProvider::writeData(const Data& data)
{
    const QString path = dataFilePath();
    // On a first start the data folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());

    QFile file(path);
    const QByteArray text
        = (data.appVersion + u'|' + data.apiName + u'|' + QString::number(data.status)).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        LOGE() << "Failed to write Graphics GraphicsApi data to file: " << path;
        return false;
    }
    return true;
}
