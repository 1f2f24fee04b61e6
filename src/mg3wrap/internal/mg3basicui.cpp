#include "mg3wrap/internal/mg3basicui.h"

#include <QDebug>
#include <QGuiApplication>

#include "TranslatableString.h"

#include "brio/async/async.h"
#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"
#include "framework/global/runtime.h"
#include "framework/interactive/iinteractive.h"
#include "framework/ui/imainwindow.h"

#include "mg3wrap/internal/progressdialog.h"
#include "mg3wrap/mg3convert.h"

using namespace mg::mg3;
using loom::IInteractive;

namespace {
// A busy indicator that shows nothing and lets the work go on.
class MyGenericProgress final : public BasicUI::GenericProgressDialog
{
public:
    BasicUI::ProgressOutcome Pulse() override { return BasicUI::ProgressOutcome::Success; }
};

brio::modularity::ContextPtr placementContext(const BasicUI::WindowPlacement* placement)
{
    const auto* ours = dynamic_cast<const Mg3WindowPlacement*>(placement);
    return ours ? ours->iocContext() : nullptr;
}

std::shared_ptr<IInteractive> interactiveOf(const brio::modularity::ContextPtr& ctx)
{
    if (!ctx) {
        return nullptr;
    }
    brio::modularity::ModulesContextIoC* ioc = brio::modularity::contextIoc(ctx);
    return ioc ? ioc->resolve<IInteractive>("mg3wrap") : nullptr;
}
} // namespace

Mg3BasicUI::Mg3BasicUI(std::shared_ptr<loom::IApplication> application)
    : m_application(std::move(application))
{ }

brio::modularity::ContextPtr Mg3BasicUI::activeContext() const
{
    if (!m_application) {
        return nullptr;
    }
    const std::vector<brio::modularity::ContextPtr> contexts = m_application->contexts();
    const QWindow* focused = QGuiApplication::focusWindow();
    if (focused) {
        for (const auto& ctx : contexts) {
            brio::modularity::ModulesContextIoC* ioc = brio::modularity::contextIoc(ctx);
            const auto mainWindow = ioc ? ioc->resolve<loom::ui::IMainWindow>("mg3wrap") : nullptr;
            if (mainWindow && mainWindow->qWindow() == focused) {
                return ctx;
            }
        }
    }
    return contexts.empty() ? nullptr : contexts.front();
}

void Mg3BasicUI::DoRunLater(BasicUI::Action action)
{
    brio::async::Async::call(this, std::move(action), loom::runtime::mainThreadId());
}

void Mg3BasicUI::DoProcessPending()
{ }

void Mg3BasicUI::DoShowErrorDialog(const BasicUI::WindowPlacement& placement, const TranslatableString& title,
    const TranslatableString& message, const ManualPageID&, const BasicUI::ErrorDialogOptions& options)
{
    const std::string titleText = translated(title);
    const std::string messageText = translated(message);
    LOGE() << titleText;
    LOGE() << messageText;
    if (!options.log.empty()) {
        QString quoted;
        QDebug(&quoted) << QString::fromStdWString(options.log);
        LOGE() << quoted.toStdString();
    }

    const auto interactive = interactiveOf(placementContext(&placement));
    if (!interactive) {
        return;
    }
    (void)interactive->error(titleText, IInteractive::Text(messageText, IInteractive::TextFormat::Auto), {}, 0,
        IInteractive::WithIcon, std::string());
}

BasicUI::MessageBoxResult Mg3BasicUI::DoMessageBox(const TranslatableString& message, BasicUI::MessageBoxOptions options)
{
    const std::string messageText = translated(message);
    LOGI() << messageText;

    const auto interactive = interactiveOf(placementContext(options.parent));
    if (!interactive) {
        return BasicUI::MessageBoxResult::None;
    }

    IInteractive::ButtonDatas buttons;
    if (options.withCancel) {
        buttons.push_back(interactive->buttonData(IInteractive::Cancel));
    }
    switch (options.buttons) {
    case BasicUI::MessageButtons::Default:
    case BasicUI::MessageButtons::Ok:
        buttons.push_back(interactive->buttonData(IInteractive::Ok));
        break;
    case BasicUI::MessageButtons::YesNo:
        buttons.push_back(interactive->buttonData(IInteractive::Yes));
        buttons.push_back(interactive->buttonData(IInteractive::No));
        break;
    default:
        break;
    }

    const std::string title = translated(options.caption);
    const IInteractive::Text text(messageText, IInteractive::TextFormat::Auto);
    IInteractive::Result result;
    switch (options.icon) {
    case BasicUI::MessageIcon::None:
        result = interactive->infoSync(title, text, buttons, 0, IInteractive::NoOptions, title);
        break;
    case BasicUI::MessageIcon::Warning:
        result = interactive->warningSync(title, text, buttons, 0, IInteractive::WithIcon, title);
        break;
    case BasicUI::MessageIcon::Error:
        result = interactive->errorSync(title, text, buttons, 0, IInteractive::WithIcon, title);
        break;
    case BasicUI::MessageIcon::Question:
        result = interactive->questionSync(title, text, buttons, 0, IInteractive::NoOptions, title);
        break;
    case BasicUI::MessageIcon::Information:
        result = interactive->infoSync(title, text, buttons, 0, IInteractive::WithIcon, title);
        break;
    default:
        return BasicUI::MessageBoxResult::None;
    }

    switch (result.button) {
    case IInteractive::Ok:
        return BasicUI::MessageBoxResult::Ok;
    case IInteractive::Cancel:
        return BasicUI::MessageBoxResult::Cancel;
    case IInteractive::No:
        return BasicUI::MessageBoxResult::No;
    case IInteractive::Yes:
        return BasicUI::MessageBoxResult::Yes;
    default:
        return BasicUI::MessageBoxResult::None;
    }
}

std::unique_ptr<BasicUI::ProgressDialog> Mg3BasicUI::DoMakeProgressDialog(
    const TranslatableString& title, const TranslatableString& message, unsigned, const TranslatableString&)
{
    auto dialog = std::make_unique<ProgressDialog>(activeContext(), std::string());
    dialog->SetTitle(title);
    dialog->SetMessage(message);
    return dialog;
}

std::unique_ptr<BasicUI::GenericProgressDialog> Mg3BasicUI::DoMakeGenericProgressDialog(
    const BasicUI::WindowPlacement&, const TranslatableString&, const TranslatableString&)
{
    return std::make_unique<MyGenericProgress>();
}

int Mg3BasicUI::DoChoiceDialog(const TranslatableString&, const TranslatableString&, const BasicUI::TranslatableStrings&,
    const ManualPageID&, const TranslatableString&, bool)
{
    return -1;
}

bool Mg3BasicUI::DoOpenUrl(const wxString&)
{
    return false;
}

std::unique_ptr<BasicUI::WindowPlacement> Mg3BasicUI::DoGetFocus()
{
    return nullptr;
}

void Mg3BasicUI::DoSetFocus(const BasicUI::WindowPlacement&)
{ }

bool Mg3BasicUI::DoReservedQuery() const
{
    return false;
}

bool Mg3BasicUI::DoIsMainThread() const
{
    return false;
}
