#pragma once

#include "MixerOptions.h"

#include <vector>

/*! The real-time effects of a track, or the master effects of a project, as stages of a mix.
 Real-time effect states are not loaded yet, so every stack is empty. */
template<typename Host>
std::vector<MixerOptions::StageSpecification> GetEffectStagesImpl(const Host&)
{
    return {};
}
