#include "spectrogram/spectrogrammodule.h"

using namespace mg::spectrogram;

std::string SpectrogramModule::moduleName() const
{
    return "spectrogram";
}
