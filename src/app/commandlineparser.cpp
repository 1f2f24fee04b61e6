#include "app/commandlineparser.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QStringList>

#include "brio/logger/log.h"

#include "framework/global/io/path.h"

using namespace mg::app;
using loom::IApplication;

namespace {
// Passing through the path type keeps the text as it is; it is where a path is checked and normalised.
QString throughPath(const QString& text)
{
    return loom::io::path_t(text).asQString();
}

std::string throughPathUtf8(const QString& text)
{
    return loom::io::path_t(text).toStdString();
}

// The text after the last "." when that dot lies after the last "/", lower-cased.
QString fileSuffix(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot < 0 || dot < slash) {
        return QString();
    }
    return path.mid(dot + 1).toLower();
}

bool isProjectSuffix(const QString& suffix)
{
    return suffix == u"mgp3" || suffix == u"mgp4" || suffix == u"mgp4unsaved";
}
} // namespace

CommandLineParser::CommandLineParser()
    : m_options(std::make_shared<MarigoldCmdOptions>())
{ }

void CommandLineParser::init()
{
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument("projectfiles", "The files to open", "[file...]");

    auto hidden = [](QCommandLineOption option) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    };

    m_parser.addOption(QCommandLineOption("long-version", "Print detailed version information"));
    m_parser.addOption(QCommandLineOption({ "d", "debug" }, "Debug mode"));
    m_parser.addOption(QCommandLineOption({ "D", "monitor-resolution" }, "Specify monitor resolution", "DPI"));
    m_parser.addOption(QCommandLineOption({ "F", "factory-settings" }, "Use factory settings"));
    m_parser.addOption(QCommandLineOption("memory-leak-report",
        "Track allocations and write a leak report on shutdown (Windows debug builds only; significant runtime "
        "overhead)"));
    m_parser.addOption(QCommandLineOption("session-type", "Startup with given session type", "type"));
    m_parser.addOption(hidden(QCommandLineOption("import-media-file", "Import media file on startup", "path")));
    m_parser.addOption(
        hidden(QCommandLineOption("remove-media-after-import", "Remove imported media files after import")));
    m_parser.addOption(hidden(QCommandLineOption("project-display-name-override", "Display name override", "name")));
    m_parser.addOption(QCommandLineOption({ "u", "url" }, "Open the given URL on startup", "url"));
    m_parser.addOption(QCommandLineOption("register-audio-plugin",
        "Check an audio plugin for compatibility with the application and register it", "path"));
    m_parser.addOption(
        QCommandLineOption("register-audio-plugin-out", "File to write the audio plugin validation result to", "path"));
    m_parser.addOption(QCommandLineOption(
        "plugin-registration-self-test", "Run plugin registration app self-test (verify initialization)"));
    m_parser.addOption(hidden(
        QCommandLineOption("crash-dumps-dir", "Directory the crash dumps of this process are written to", "path")));
    m_parser.addOption(
        hidden(QCommandLineOption("crash-server-url", "URL the crash dumps of this process are sent to", "url")));
}

void CommandLineParser::parse(int argc, char** argv)
{
    QStringList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        args << QString::fromUtf8(argv[i]);
    }

    // Errors are left to process(): a list handed over by another process must never end this one.
    m_parsed = m_parser.parse(args);

    QStringList positional;
    for (const QString& arg : m_parser.positionalArguments()) {
        positional << throughPath(arg);
    }

    MarigoldCmdOptions& o = *m_options;

    // An option whose value is missing counts as not given.
    auto hasValue = [this](const QString& name) { return m_parser.isSet(name) && !m_parser.values(name).isEmpty(); };

    if (m_parser.isSet("version")) {
        o.showVersion = true;
    }
    if (m_parser.isSet("long-version")) {
        o.showLongVersion = true;
    }
    if (m_parser.isSet("d")) {
        o.loggerLevel = brio::logger::Debug;
    }
    if (hasValue("D")) {
        const QString value = m_parser.value("D");
        bool ok = false;
        const double dpi = value.toDouble(&ok);
        if (ok) {
            o.physicalDotsPerInch = dpi;
        } else {
            QString quoted;
            QDebug(&quoted) << value;
            LOGE() << "Option: -D not recognized DPI value: " << quoted.toStdString();
        }
    }
    if (hasValue("session-type")) {
        o.sessionType = m_parser.value("session-type").toStdString();
    }
    if (hasValue("project-display-name-override")) {
        o.projectDisplayNameOverride = m_parser.value("project-display-name-override");
    }
    if (hasValue("u")) {
        o.startupUrl = m_parser.value("u");
    }
    if (hasValue("import-media-file")) {
        for (const QString& path : m_parser.values("import-media-file")) {
            o.importMediaFiles.push_back(throughPathUtf8(path));
        }
    }
    if (m_parser.isSet("remove-media-after-import")) {
        o.removeMediaAfterImport = true;
    }
    if (m_parser.isSet("F")) {
        o.useFactorySettings = true;
    }
    if (m_parser.isSet("memory-leak-report")) {
        o.memoryLeakReport = true;
    }

    const std::string dumpsDir = throughPathUtf8(m_parser.value("crash-dumps-dir"));
    const QString serverUrl = m_parser.value("crash-server-url");
    if (!dumpsDir.empty()) {
        o.crashReport = loom::diagnostics::CrashReportOptions { dumpsDir, loom::String::fromQString(serverUrl) };
    } else if (!serverUrl.isEmpty()) {
        LOGE() << "--crash-server-url without --crash-dumps-dir, crash reporting is left unconfigured";
    }

    if (hasValue("register-audio-plugin")) {
        o.runMode = IApplication::RunMode::AudioPluginRegistration;
        o.audioPluginPath = throughPathUtf8(m_parser.value("register-audio-plugin"));
        o.audioPluginResultPath = throughPathUtf8(m_parser.value("register-audio-plugin-out"));
    }

    if (m_parser.isSet("plugin-registration-self-test")) {
        o.runMode = IApplication::RunMode::AudioPluginRegistration;
        o.pluginRegistrationSelfTest = true;
        return;
    }

    if (o.runMode != IApplication::RunMode::GuiApp) {
        return;
    }

    // A project (or a marigold:// address) wins over media files: it is opened and nothing is imported.
    for (const QString& arg : positional) {
        const QUrl url = QUrl::fromUserInput(arg, QDir::currentPath(), QUrl::AssumeLocalFile);
        bool isProject = false;
        if (url.isLocalFile()) {
            isProject = isProjectSuffix(fileSuffix(arg));
        } else {
            isProject = url.scheme().toLower() == u"marigold";
        }

        if (isProject) {
            if (!o.startupProjectUrl) {
                o.startupProjectUrl = url;
            }
            o.importMediaFiles.clear();
            continue;
        }

        if (!o.startupProjectUrl) {
            o.importMediaFiles.push_back(arg.toStdString());
        }
    }
}

void CommandLineParser::process(const QCoreApplication& app)
{
    m_parser.process(app);
}

void CommandLineParser::printVersion()
{
    printf("%s %s\n", QCoreApplication::applicationName().toUtf8().constData(),
        QCoreApplication::applicationVersion().toUtf8().constData());
}

void CommandLineParser::printLongVersion()
{
    printVersion();
    printf("Build: %s\n", MG_BUILD_NUMBER);
    printf("Qt: %s (built against %s)\n", qVersion(), QT_VERSION_STR);
}
