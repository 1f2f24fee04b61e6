#pragma once

#include <memory>

#include <QCommandLineParser>

#include "app/cmdoptions.h"

class QCoreApplication;

namespace mg::app {
// Reads one command line into a fresh options record. Parsing never ends the process: unknown options
// and missing values are ignored here and reported only by process(), which main calls once.
class CommandLineParser
{
public:
    CommandLineParser();

    void init();
    void parse(int argc, char** argv);
    // Qt's own handling of help requests and errors; may end the process.
    void process(const QCoreApplication& app);
    // The command line asks for help or holds an error: the answer goes to the terminal and needs no
    // display, so main gives process() a core application for it.
    bool answersInTerminal() const { return !m_parsed || m_parser.isSet("help") || m_parser.isSet("help-all"); }

    std::shared_ptr<MarigoldCmdOptions> options() const { return m_options; }
    loom::IApplication::RunMode runMode() const { return m_options->runMode; }

    static void printVersion();
    static void printLongVersion();

private:
    QCommandLineParser m_parser;
    bool m_parsed = false;
    std::shared_ptr<MarigoldCmdOptions> m_options;
};
} // namespace mg::app
