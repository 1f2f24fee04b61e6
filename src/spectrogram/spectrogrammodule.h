#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::spectrogram {
// Spectrogram view.
class SpectrogramModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::spectrogram
