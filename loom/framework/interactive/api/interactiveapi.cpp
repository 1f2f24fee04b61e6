#include "framework/interactive/api/interactiveapi.h"

#include <QMetaEnum>
#include <QUrl>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::interactive;

namespace {
IInteractive::Text plainText(const QString& text)
{
    return IInteractive::Text(text.toStdString(), IInteractive::TextFormat::Auto, std::string());
}

// Extension scripts come from outside the program: only these reach the desktop's handlers.
bool isWebOrMail(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}
} // namespace

InteractiveApi::InteractiveApi(loom::api::IApiEngine* e)
    : ApiObject(e)
{ }

void InteractiveApi::info(const QString& contentTitle, const QString& text)
{
    if (const auto& interactive = m_interactive()) {
        interactive->infoSync(contentTitle.toStdString(), plainText(text), {}, 0, {}, std::string());
    } else {
        LOGE() << "no interactive service in this context, not shown: " << contentTitle.toStdString();
    }
}

void InteractiveApi::warning(const QString& contentTitle, const QString& text)
{
    if (const auto& interactive = m_interactive()) {
        interactive->warningSync(
            contentTitle.toStdString(), plainText(text), {}, 0, IInteractive::WithIcon, std::string());
    } else {
        LOGE() << "no interactive service in this context, not shown: " << contentTitle.toStdString();
    }
}

void InteractiveApi::error(const QString& contentTitle, const QString& text)
{
    if (const auto& interactive = m_interactive()) {
        interactive->errorSync(
            contentTitle.toStdString(), plainText(text), {}, 0, IInteractive::WithIcon, std::string());
    } else {
        LOGE() << "no interactive service in this context, not shown: " << contentTitle.toStdString();
    }
}

QString InteractiveApi::question(const QString& contentTitle, const QString& text, const QJSValue& buttons)
{
    const auto& interactive = m_interactive();
    if (!interactive) {
        LOGE() << "no interactive service in this context, not asked: " << contentTitle.toStdString();
        return QString();
    }

    const QMetaEnum codes = QMetaEnum::fromType<ButtonCode>();
    IInteractive::ButtonDatas buttonDatas;
    const int count = buttons.isArray() ? buttons.property("length").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = buttons.property(static_cast<quint32>(i)).toString().toUtf8();
        bool known = false;
        const int code = codes.keyToValue(name.constData(), &known);
        // Every element makes a button, so a misspelt name shows up as an empty one in its place.
        buttonDatas.push_back(interactive->buttonData(static_cast<IInteractive::Button>(known ? code : 0)));
    }

    const IInteractive::Result result
        = interactive->questionSync(contentTitle.toStdString(), plainText(text), buttonDatas, 0, {}, std::string());
    const char* key = codes.valueToKey(result.button);
    return key ? QString::fromLatin1(key) : QString();
}

void InteractiveApi::openUrl(const QString& url)
{
    const QUrl qurl(url, QUrl::TolerantMode);
    if (!isWebOrMail(qurl)) {
        LOGW() << "scripts open only http, https and mailto addresses, refused: " << url.toStdString();
        return;
    }
    if (const auto& platformInteractive = m_platformInteractive()) {
        platformInteractive->openUrl(qurl);
    }
}
