#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QStyleHints>
#include <QTextCodec>

#include "brio/logger/log.h"

#include "framework/multiwindows/singleinstance.h"

#include "app/appfactory.h"
#include "app/commandlineparser.h"
#include "app/internal/qtenvironment.h"
#include "app/internal/terminationsignals.h"

using namespace mg::app;
using loom::IApplication;

// Outside any namespace, as the resource initialiser requires.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace {
const char* const APP_NAME = "Marigold4";
} // namespace

int main(int argc, char** argv)
{
    initAppResources();

    // Qt reads these when its first object is made.
    prepareQtEnvironment();

    QGuiApplication::styleHints()->setMousePressAndHoldInterval(250);

    QCoreApplication::setApplicationName(APP_NAME);
    QCoreApplication::setOrganizationName("Marigold");
    QCoreApplication::setOrganizationDomain(MG_ORGANIZATION_DOMAIN);
    QCoreApplication::setApplicationVersion(MG_VERSION);
    QGuiApplication::setDesktopFileName(MG_DESKTOP_FILE_NAME);

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    auto parser = std::make_unique<CommandLineParser>();
    parser->init();
    parser->parse(argc, argv);

    const std::shared_ptr<MarigoldCmdOptions> options = parser->options();
    if (options->showVersion) {
        CommandLineParser::printVersion();
        return 0;
    }
    if (options->showLongVersion) {
        CommandLineParser::printLongVersion();
        return 0;
    }

    QCoreApplication* qapp = nullptr;
    if (parser->runMode() == IApplication::RunMode::AudioPluginRegistration) {
        qapp = new QCoreApplication(argc, argv);
    } else {
        if (!qEnvironmentVariableIsSet("MG_ALLOW_MULTIPLE_PROCESSES")) {
            QStringList args;
            for (int i = 1; i < argc; ++i) {
                args << QString::fromUtf8(argv[i]);
            }
            if (loom::mi::activateExistingInstance(APP_NAME, args)) {
                LOGI() << "existing Marigold instance activated";
                LOGI() << "exiting";
                return 0;
            }
        }

        if (parser->answersInTerminal()) {
            // A running instance takes even help requests and bad options (and ignores them); with
            // none, print the help and exit with 0, or the error and exit with 1, needing no display.
            QCoreApplication terminal(argc, argv);
            parser->process(terminal);
            return 1;
        }

        auto* app = new QApplication(argc, argv);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        qapp = app;
        quitOnTerminationSignals();
    }

    parser->process(*qapp);

    std::shared_ptr<IApplication> application = AppFactory().newApp(options);
    if (!application) {
        delete qapp;
        return 1;
    }

    application->setup();
    application->setupNewContext();

    const int code = QCoreApplication::exec();

    application->finish();

    delete qapp;

    LOGI() << "Goodbye!! code: " << code;

    application.reset();
    parser.reset();
    return code;
}
