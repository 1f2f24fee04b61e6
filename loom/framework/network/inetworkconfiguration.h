#pragma once

#include <map>
#include <string>

#include <QByteArray>
#include <QNetworkRequest>
#include <QVariant>

#include "brio/modularity/imoduleinterface.h"

namespace loom::network {
// Headers every request of the program carries.
struct RequestHeaders
{
    std::map<QNetworkRequest::KnownHeaders, QVariant> knownHeaders;
    std::map<QByteArray, QByteArray> rawHeaders;
};

class INetworkConfiguration : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(INetworkConfiguration)

public:
    virtual ~INetworkConfiguration() = default;

    // An empty kind is the general user agent.
    virtual RequestHeaders defaultHeaders(const std::string& userAgentKind = std::string()) const = 0;
};
} // namespace loom::network
