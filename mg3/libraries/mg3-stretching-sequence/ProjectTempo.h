#pragma once

#include "AttachedVirtualFunction.h"

#include <optional>

class ChannelGroup;

struct OnProjectTempoChangeTag;

/*! How a channel group adapts to a change of the project's tempo, overridden per track type.
 Arguments: the group, the tempo it was last adjusted to (none before the first change) and the
 new tempo, in beats per minute. The default does nothing. */
using OnProjectTempoChange
    = AttachedVirtualFunction<OnProjectTempoChangeTag, void, ChannelGroup, const std::optional<double>&, double>;

template<>
auto OnProjectTempoChange::Implementation() -> Function;

//! The tempo the group was last adjusted to, none before the first change
const std::optional<double>& GetProjectTempo(const ChannelGroup& group);

//! Lets the group adapt through its type's override, then records the new tempo; when the
//! override throws, the old tempo stays recorded
void ApplyProjectTempoChange(ChannelGroup& group, double newTempo);
