#pragma once

#include <string>

#include <QUrl>

#include "brio/async/promise.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"
#include "framework/global/types/uri.h"

namespace loom {
// What the desktop opens for the program: web pages, mail, folders, other applications. Main thread;
// stateless. A failure comes back as code 1 and is not logged here: callers report it in their words.
class IPlatformInteractive : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IPlatformInteractive)

public:
    virtual ~IPlatformInteractive() = default;

    // UTF-8 text, read tolerantly; goes through the QUrl form, so replacing that one serves both.
    virtual Ret openUrl(const std::string& url)
    {
        return openUrl(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::TolerantMode));
    }
    virtual Ret openUrl(const QUrl& url) = 0;

    // Other applications cannot be looked up or started on this platform: these always fail.
    virtual Ret isAppExists(const std::string& /*appIdentifier*/) const { return make_ret(Ret::Code::UnknownError); }
    virtual Ret canOpenApp(const UriQuery& /*uri*/) const { return make_ret(Ret::Code::UnknownError); }
    // The outcome arrives later; on this platform always as a rejection with code 5.
    virtual brio::async::Promise<Ret> openApp(const UriQuery& uri) const = 0;

    // Opens the folder that holds the file in the file manager; the file itself is not selected.
    virtual Ret revealInFileBrowser(const io::path_t& filePath)
    {
        return openUrl(QUrl::fromLocalFile(io::directoryString(filePath.asString()).toQString()));
    }
};
} // namespace loom
