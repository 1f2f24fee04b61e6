#include "playback/playbackmodule.h"

using namespace mg::playback;

std::string PlaybackModule::moduleName() const
{
    return "playback";
}
