#include "platforminteractive.h"

#include <QDesktopServices>

#include "brio/logger/log.h"

namespace loom::interactive {
Ret PlatformInteractive::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url) ? make_ok() : make_ret(Ret::Code::UnknownError);
}

Ret PlatformInteractive::isAppExists(const std::string&) const
{
    LOGD() << "Not implemented!!";
    return make_ret(Ret::Code::UnknownError);
}

Ret PlatformInteractive::canOpenApp(const UriQuery&) const
{
    LOGD() << "Not implemented!!";
    return make_ret(Ret::Code::UnknownError);
}

void PlatformInteractive::openApp(const UriQuery&)
{
    LOGD() << "Not implemented!!";
}
} // namespace loom::interactive
