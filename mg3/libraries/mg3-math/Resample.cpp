#include "Resample.h"

#include "Prefs.h"

#include <soxr.h>
#include <wx/debug.h>

#include <algorithm>
#include <iterator>

namespace {
EnumValueSymbols MethodChoices()
{
    return {
        { wxT("LowQuality"), TranslatableString { "math", "Low Quality (Fastest)" } },
        { wxT("MediumQuality"), TranslatableString { "math", "Medium Quality" } },
        { wxT("HighQuality"), TranslatableString { "math", "High Quality" } },
        { wxT("BestQuality"), TranslatableString { "math", "Best Quality (Slowest)" } },
    };
}

// soxr recipe of each quality choice for a fixed ratio: quick cubic, LQ, HQ (20-bit), VHQ (28-bit)
constexpr unsigned long Recipes[] = { SOXR_QQ, SOXR_LQ, SOXR_HQ, SOXR_VHQ };
} // namespace

EnumSetting<int> Resample::FastMethodSetting { wxT("/Quality/LibsoxrSampleRateConverterChoice"), MethodChoices(), 3,
    { 0, 1, 2, 3 }, wxT("/Quality/LibsoxrSampleRateConverter") };

EnumSetting<int> Resample::BestMethodSetting { wxT("/Quality/LibsoxrHQSampleRateConverterChoice"), MethodChoices(), 3,
    { 0, 1, 2, 3 }, wxT("/Quality/LibsoxrHQSampleRateConverter") };

Resample::Resample(bool preferBest, double minFactor, double maxFactor)
{
    mMethod = preferBest ? BestMethodSetting.ReadInt() : FastMethodSetting.ReadInt();
    // A stored value outside the list gets the best recipe rather than an index past the table
    if (mMethod < 0 || mMethod >= static_cast<int>(std::size(Recipes)))
        mMethod = static_cast<int>(std::size(Recipes)) - 1;

    soxr_quality_spec_t quality;
    if (minFactor == maxFactor) {
        mbWantConstRateResampling = true;
        quality = soxr_quality_spec(Recipes[mMethod], 0);
    } else {
        // Variable ratios always use the HQ recipe, whatever the choice
        mbWantConstRateResampling = false;
        quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    }

    soxr_error_t error = nullptr;
    mHandle = soxr_create(1, minFactor, 1, &error, nullptr, &quality, nullptr);
    wxASSERT_MSG(mHandle, error ? error : "soxr_create");
}

Resample::~Resample()
{
    if (mHandle)
        soxr_delete(mHandle);
}

std::pair<size_t, size_t> Resample::Process(
    double factor, const float* inBuffer, size_t inBufferLen, bool endOfInput, float* outBuffer, size_t outBufferLen)
{
    // Without a resampler the input is taken and nothing comes out, so callers that feed until
    // their input is used, or drain until nothing comes, still finish
    if (!mHandle)
        return { inBufferLen, 0 };

    if (!mbWantConstRateResampling)
        soxr_set_io_ratio(mHandle, 1 / factor, 0);

    size_t idone = 0;
    size_t odone = 0;
    // The complemented length tells soxr that the input ends with this block
    soxr_process(mHandle, inBuffer, endOfInput ? ~inBufferLen : inBufferLen, &idone, outBuffer, outBufferLen, &odone);
    return { idone, odone };
}
