#pragma once

#include <list>
#include <map>
#include <memory>

#include <QObject>
#include <QVariant>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/interactive/iinteractive.h"
#include "framework/interactive/iinteractiveprovider.h"
#include "framework/interactive/iinteractiveuriregister.h"

class QWindow;

namespace loom::extensions {
class IExtensionsProvider;
}

namespace loom::ui {
class IMainWindow;
class IUiConfiguration;
}

namespace loom::interactive {
// The interactive service of one window: registered as both IInteractive and IInteractiveProvider.
// Destroying it rejects every pending open with the cancel code and ends every pending close, so
// no wait outlives it.
class Interactive : public QObject,
                    public IInteractive,
                    public IInteractiveProvider,
                    public brio::modularity::Contextable,
                    public brio::async::Asyncable
{
public:
    explicit Interactive(const brio::modularity::ContextPtr& ctx);
    ~Interactive() override;

    // Message boxes
    ButtonData buttonData(Button button) const override;
    brio::async::Promise<Result> question(const std::string& contentTitle, const Text& text,
        const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle) override;
    brio::async::Promise<Result> info(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) override;
    brio::async::Promise<Result> warning(const std::string& contentTitle, const Text& text,
        const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle) override;
    brio::async::Promise<Result> error(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) override;
    Result questionSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) override;
    Result infoSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons, int defaultButton,
        const Options& options, const std::string& dialogTitle) override;
    Result warningSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
        int defaultButton, const Options& options, const std::string& dialogTitle) override;
    Result errorSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons, int defaultButton,
        const Options& options, const std::string& dialogTitle) override;

    void showProgress(const std::string& title, const Progress& progress) override;
    brio::async::Promise<io::path_t> selectOpeningFile(
        const std::string& title, const io::path_t& dir, const std::vector<std::string>& filters) override;
    io::path_t selectOpeningFileSync(const std::string& title, const io::path_t& dir,
        const std::vector<std::string>& filters, int options = 0) override;
    io::paths_t selectOpeningFilesSync(const std::string& title, const io::path_t& dir,
        const std::vector<std::string>& filters, int options = 0) override;
    io::path_t selectSavingFileSync(const std::string& title, const io::path_t& path,
        const std::vector<std::string>& filters, bool confirmOverwrite = true) override;
    io::path_t selectDirectory(const std::string& title, const io::path_t& dir) override;
    io::paths_t selectMultipleDirectories(
        const std::string& title, const io::path_t& dir, const io::paths_t& selectedDirectories) override;
    brio::async::Promise<Color> selectColor(const Color& color, const std::string& title, bool allowAlpha) override;
    bool isSelectColorOpened() const override;

    // Opening
    brio::async::Promise<Val> open(const UriQuery& uri) override;
    RetVal<Val> openSync(const UriQuery& uri) override;
    RetVal<bool> isOpened(const UriQuery& uri) const override;
    RetVal<bool> isOpened(const Uri& uri) const override;
    brio::async::Channel<Uri> opened() const override;

    void raise(const UriQuery& uri) override;
    brio::async::Promise<Ret> close(const UriQuery& uri) override;
    brio::async::Promise<Ret> close(const Uri& uri) override;
    Ret closeSync(const UriQuery& uri) override;
    Ret closeAllDialogsSync() override;

    Uri currentUri() const override;
    brio::async::Channel<Uri> currentUriChanged() const override;
    RetVal<bool> isCurrentUriDialog() const override;
    brio::async::Notification currentUriAboutToBeChanged() const override;
    std::vector<Uri> stack() const override;

    QWindow* topWindow() const override;
    bool topWindowIsWidget() const override;

    // Provider side
    QString objectId(const QVariant& object) const override;
    void onOpen(const QVariant& type, const QVariant& objectId, QObject* window = nullptr) override;
    void onClose(const QString& objectId, const QVariant& result) override;
    brio::async::Channel<QmlLaunchData*> openRequested() const override;
    brio::async::Channel<QVariant> closeRequested() const override;
    brio::async::Channel<QVariant> raiseRequested() const override;

    static Ret toRet(const QVariant& result);
    static RetVal<Val> toRetVal(const QVariant& result);

private:
    struct ObjectInfo
    {
        UriQuery query;
        brio::async::Promise<Val>::Resolve resolve;
        brio::async::Promise<Val>::Reject reject;
        QVariant objectId;
        QObject* window = nullptr;
        ContainerMeta::Type type = ContainerType::Undefined;
        // Tells openings apart while their ids are not known yet.
        uint64_t serial = 0;
    };

    using OpenBody = std::function<void(brio::async::Promise<Val>::Resolve, brio::async::Promise<Val>::Reject)>;
    OpenBody openFunc(const UriQuery& query);
    OpenBody openFunc(const UriQuery& query, const QVariantMap& params);
    void runOpen(const UriQuery& query, const QVariantMap& params, brio::async::Promise<Val>::Resolve resolve,
        brio::async::Promise<Val>::Reject reject);

    RetVal<QString> openQml(const Uri& uri, const QVariantMap& params);
    RetVal<QString> openWidgetDialog(const Uri& uri, const QVariantMap& params);
    RetVal<QString> openExtension(const UriQuery& query, const QVariantMap& params);
    RetVal<QString> sendOpenRequest(QmlLaunchData& data);

    std::list<ObjectInfo>::iterator takeOpening(int type, const QVariant& objectId);

    std::vector<ObjectInfo> allOpenObjects() const;
    std::vector<ObjectInfo> findObjects(const std::function<bool(const ObjectInfo&)>& accepts) const;
    RetVal<bool> isObjectOpened(const QVariant& objectId) const;
    void notifyAboutCurrentUriChanged();

    brio::async::Promise<Ret> closeObjects(const std::vector<ObjectInfo>& objects);
    Ret closeObjectsSync(const std::vector<ObjectInfo>& objects);
    void countClosed(const QString& objectId, const Ret& ret);
    void raiseWindowInStack(QObject* window);

    brio::async::Promise<Result> openStandardAsync(const std::string& type, const std::string& contentTitle,
        const Text& text, const ButtonDatas& buttons, int defaultButton, const Options& options,
        const std::string& dialogTitle);
    Result openStandardSync(const std::string& type, const std::string& contentTitle, const Text& text,
        const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle);

    brio::modularity::GlobalInject<IInteractiveUriRegister> m_uriRegister;
    brio::modularity::ContextInject<loom::ui::IMainWindow> m_mainWindow;
    brio::modularity::GlobalInject<loom::ui::IUiConfiguration> m_uiConfiguration;
    brio::modularity::ContextInject<loom::extensions::IExtensionsProvider> m_extensionsProvider;

    // Every opening under way, in the order the opens started; each report completes its own.
    std::list<ObjectInfo> m_openingObjects;
    // The openings whose launcher is running, innermost last: a report during the launch is theirs.
    std::vector<uint64_t> m_launching;
    std::vector<ObjectInfo> m_stack;
    std::vector<ObjectInfo> m_floatingObjects;
    std::map<QString, std::function<void(const Ret&)>> m_closeCallbacks;
    // Work queued outside the Asyncable rules (the close bodies) checks this before touching us.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    brio::async::Channel<Uri> m_currentUriChanged;
    brio::async::Notification m_currentUriAboutToBeChanged;
    brio::async::Channel<Uri> m_opened;
    brio::async::Channel<QmlLaunchData*> m_openRequested;
    brio::async::Channel<QVariant> m_closeRequested;
    brio::async::Channel<QVariant> m_raiseRequested;

    bool m_isSelectColorOpened = false;
};
} // namespace loom::interactive
