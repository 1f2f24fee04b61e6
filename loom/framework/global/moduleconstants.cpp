#include "framework/global/moduleconstants.h"

#include <QString>

namespace loom {
std::string makeEffectActionCode(const std::string& actionTemplate, const String& effectId)
{
    // QString::arg does not look for placeholders in the text it inserts.
    return QString::fromStdString(actionTemplate).arg(effectId.toQString()).toStdString();
}

UriQuery makeDestructiveEffectViewerUri(const Val& instanceId, const Val& effectFamily)
{
    UriQuery query(destructiveEffectViewerUriTemplate);
    query.putParam("instanceId", instanceId);
    query.putParam("effectFamily", effectFamily);
    return query;
}
} // namespace loom
