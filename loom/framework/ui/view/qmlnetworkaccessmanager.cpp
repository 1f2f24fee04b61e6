#include "framework/ui/view/qmlnetworkaccessmanager.h"

using namespace loom::ui;

QmlNetworkAccessManager::QmlNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{ }

QNetworkReply* QmlNetworkAccessManager::createRequest(
    Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    QNetworkRequest copy(request);
    // The policy as its enum: a plain `true` here would be read as the lenient follow-all policy.
    copy.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    if (const auto& configuration = m_networkConfiguration()) {
        const network::RequestHeaders headers = configuration->defaultHeaders(std::string());
        for (const auto& [header, value] : headers.knownHeaders) {
            copy.setHeader(header, value);
        }
        for (const auto& [name, value] : headers.rawHeaders) {
            copy.setRawHeader(name, value);
        }
    }

    return QNetworkAccessManager::createRequest(op, copy, outgoingData);
}

QNetworkAccessManager* QmlNetworkAccessManagerFactory::create(QObject* parent)
{
    return new QmlNetworkAccessManager(parent);
}
