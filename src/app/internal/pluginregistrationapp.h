#pragma once

#include <memory>

#include "brio/modularity/inject.h"

#include "framework/global/baseapplication.h"

#include "framework/diagnostics/idiagnosticsconfiguration.h"

namespace mg::app {
// The head-less run mode: validates one audio plug-in (or runs the self-test) and ends the event loop with
// the result as the exit code. Started by the GUI as a child process.
class PluginRegistrationApp : public loom::BaseApplication
{
public:
    explicit PluginRegistrationApp(const std::shared_ptr<loom::CmdOptions>& options);
    ~PluginRegistrationApp() override;

    // An exit status carries only 8 bits: a failure code that would read as another code, or as
    // success (256, 512, ...), becomes OUT_OF_RANGE_EXIT_CODE.
    static constexpr int OUT_OF_RANGE_EXIT_CODE = 255;
    static int exitCodeFor(int retCode);

protected:
    void applyCommandLineOptions(const std::shared_ptr<loom::CmdOptions>& options) override;
    void startupScenario(const brio::modularity::ContextPtr& ctx) override;

    int processAudioPluginRegistration(const brio::modularity::ContextPtr& ctx);
    int runSelfTest(const brio::modularity::ContextPtr& ctx);

private:
    brio::modularity::GlobalInject<loom::diagnostics::IDiagnosticsConfiguration> m_diagnosticsConfiguration;
};
} // namespace mg::app
