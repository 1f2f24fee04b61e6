#pragma once

#include <string>

#include "framework/global/types/string.h"
#include "framework/global/types/uri.h"

// Text constants that the effects, spectrogram and track modules share: menus, controllers and view
// launchers compare against them or fill them in, so each carries exactly this text. Built before main
// runs, in this order, and never changed.
namespace loom {
inline const std::string trackSpectrogramSettingsCode = "track-spectrogram-settings";

// Keys of an effect's fields in the attribute map of its plug-in meta record. The three flags hold
// "true" or "false".
inline const String effectTitleAttribute = "title";
inline const String effectTitleContextAttribute = "titleContext";
inline const String effectDescriptionAttribute = "description";
inline const String effectTypeAttribute = "type";
inline const String effectCategoryAttribute = "category";
inline const String effectRealtimeCapableAttribute = "isRealtimeCapable";
inline const String effectParamsInputAgnosticAttribute = "paramsAreInputAgnostic";
inline const String effectVersionAttribute = "version";
inline const String effectModuleAttribute = "module";
inline const String effectActivatedAttribute = "activated";

// %1: the effect id.
inline const std::string openEffectActionTemplate = "action://effects/open?effectId=%1";
inline const std::string addRealtimeEffectActionTemplate = "action://effects/realtime-add?effectId=%1";
inline const std::string replaceRealtimeEffectActionTemplate = "action://effects/realtime-replace?effectId=%1";
// Never filled by substitution: its parameters are overwritten by name.
inline const std::string destructiveEffectViewerUriTemplate
    = "marigold://effects/destructive_viewer?instanceId=%1&effectFamily=%2";

// The action code of an effect: "%1" of the template replaced by the id, which is inserted verbatim.
std::string makeEffectActionCode(const std::string& actionTemplate, const String& effectId);

// The address of the destructive viewer of one effect instance.
UriQuery makeDestructiveEffectViewerUri(const Val& instanceId, const Val& effectFamily);
} // namespace loom
