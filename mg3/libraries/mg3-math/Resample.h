#pragma once

#include <cstddef>
#include <utility>

template<typename Enum>
class EnumSetting;

struct soxr;

/*! Resamples one channel of float samples, at one fixed ratio or at a ratio that may change from
 block to block. The filter history carries over between calls, so consecutive blocks of a stream
 join without gaps; after the call that ends the input, the stream is finished. */
class Resample final
{
public:
    /*! Factors are output rate / input rate. Equal factors make a fixed-ratio resampler of the
     quality chosen in the best or fast setting; different ones a variable-ratio resampler. */
    Resample(bool preferBest, double minFactor, double maxFactor);
    ~Resample();

    Resample(const Resample&) = delete;
    Resample& operator=(const Resample&) = delete;

    /*! Resamples as much as fits in one call; returns the input samples used and the output
     samples produced. factor matters only to a variable-ratio resampler. With endOfInput the call
     also drains what the filter still holds, over as many calls as the output capacity needs;
     the end of output is a flushing call that produces nothing. */
    std::pair<size_t, size_t> Process(double factor, const float* inBuffer, size_t inBufferLen, bool endOfInput,
        float* outBuffer, size_t outBufferLen);

    //! Quality choices 0 (fastest) to 3 (best) for callers that prefer speed, and for those that prefer quality
    static EnumSetting<int> FastMethodSetting;
    static EnumSetting<int> BestMethodSetting;

private:
    int mMethod;
    soxr* mHandle { nullptr };
    bool mbWantConstRateResampling;
};
