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

brio::async::Promise<Ret> PlatformInteractive::openApp(const UriQuery&) const
{
    // Posted, so that a caller subscribing right after this call still hears the rejection.
    return brio::async::Promise<Ret>(
        [](brio::async::Promise<Ret>::Resolve, brio::async::Promise<Ret>::Reject reject) {
            return reject(5, std::string());
        },
        brio::async::PromiseType::Posted);
}
} // namespace loom::interactive
