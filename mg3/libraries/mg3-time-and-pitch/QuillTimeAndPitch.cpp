#include "QuillTimeAndPitch.h"

#include "TimeAndPitchTuning.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
constexpr int BlockSize = 1024;
constexpr double DefaultCutoffQuefrency = 0.002;

std::unique_ptr<FormantShifterLoggerInterface> MakeLogger(int sampleRate, std::optional<int> logSample)
{
    if (logSample) {
        return std::make_unique<FormantShifterLogger>(sampleRate, *logSample);
    }
    return std::make_unique<DummyFormantShifterLogger>();
}

size_t CheckedChannelCount(size_t channelCount)
{
    // The core handles mono and stereo only.
    if (channelCount < 1 || channelCount > 2) {
        throw std::invalid_argument("the stretcher takes one or two channels");
    }
    return channelCount;
}
} // namespace

ChannelScratch::ChannelScratch(size_t length, size_t channelCount)
    : mChannels(channelCount, std::vector<float>(length, 0.0f))
{
    for (auto& channel : mChannels) {
        mPointers.push_back(channel.data());
    }
}

int ChooseFftSize(int sampleRate, bool keepFormants, std::optional<int> fftSizeOverride)
{
    if (fftSizeOverride) {
        return *fftSizeOverride;
    }
    const int R = int(std::round(std::log2(sampleRate / 44100.0)));
    return 1 << (12 - (keepFormants ? 1 : 0) + R);
}

int ChooseFftSize(int sampleRate, bool keepFormants)
{
    return ChooseFftSize(sampleRate, keepFormants, TimeAndPitchTuning::FftSize());
}

std::unique_ptr<quill::TimeAndPitch> CreateTimeAndPitch(int sampleRate, size_t channelCount,
    const TimeAndPitchInterface::Parameters& parameters, const TimeAndPitchTuning::Overrides& tuning,
    FormantShifter& shifter)
{
    const int fftSize = ChooseFftSize(sampleRate, parameters.keepFormants, tuning.fftSize);
    quill::TimeAndPitch::TimbreCallback callback;
    if (parameters.keepFormants && parameters.pitchRatio != 1.0) {
        callback = [&shifter](double factor, std::complex<float>* spectrum, const float* power) {
            shifter.Process(power, spectrum, factor);
        };
    }
    const bool reduceImaging = tuning.reduceImaging.value_or(true);
    auto core = std::make_unique<quill::TimeAndPitch>(fftSize, reduceImaging, std::move(callback));
    core->Prepare(int(channelCount), BlockSize);
    core->SetRatios(parameters.stretchRatio, parameters.pitchRatio);
    return core;
}

QuillTimeAndPitch::QuillTimeAndPitch(
    int sampleRate, size_t channelCount, TimeAndPitchSource& source, const Parameters& parameters)
    : mSampleRate(sampleRate)
    , mTuning(TimeAndPitchTuning::ReadAll(sampleRate))
    , mLogger(MakeLogger(sampleRate, mTuning.logSample))
    , mParameters(parameters)
    , mFormantShifter(sampleRate, mTuning.cutoffQuefrency.value_or(DefaultCutoffQuefrency), *mLogger)
    , mSource(source)
    , mReadScratch(BlockSize, CheckedChannelCount(channelCount))
    , mChannelCount(channelCount)
{
    if (mParameters.keepFormants) {
        mFormantShifter.Configure(ChooseFftSize(sampleRate, true, mTuning.fftSize));
    }
    if (IsUnitRatio(mParameters.stretchRatio) && mParameters.pitchRatio == 1.0) {
        return;
    }
    RebuildCore();
}

QuillTimeAndPitch::~QuillTimeAndPitch() = default;

bool QuillTimeAndPitch::IsStalled() const
{
    return mCore->InputToNextHop() <= 0 && mCore->AvailableOutput() <= 0;
}

void QuillTimeAndPitch::PushToNextHop(bool noteSamples, ChannelScratch& scratch)
{
    int n = mCore->InputToNextHop();
    while (n > 0) {
        const int k = std::min(n, BlockSize);
        mSource.PullSamples(scratch.Pointers(), size_t(k));
        if (noteSamples) {
            mLogger->NoteSamples(k);
        }
        mCore->PushInput(scratch.Pointers(), k);
        n -= k;
    }
}

void QuillTimeAndPitch::ProduceSamples(float* const* output, size_t count)
{
    if (!mCore) {
        mSource.PullSamples(output, count);
        return;
    }
    size_t produced = 0;
    while (produced < count) {
        if (IsStalled()) {
            for (size_t c = 0; c < mChannelCount; ++c) {
                std::fill(output[c] + produced, output[c] + count, 0.0f);
            }
            return;
        }
        int available = mCore->AvailableOutput();
        while (available <= 0) {
            PushToNextHop(true, mReadScratch);
            available = mCore->AvailableOutput();
        }
        while (available > 0 && produced < count) {
            const int k = int(std::min<size_t>({ size_t(available), size_t(BlockSize), count - produced }));
            float* out[2] = { output[0] + produced, mChannelCount > 1 ? output[1] + produced : nullptr };
            mCore->PopOutput(out, k);
            produced += size_t(k);
            available -= k;
        }
    }
}

void QuillTimeAndPitch::SetPitchCents(int cents)
{
    mParameters.pitchRatio = std::pow(2.0, cents / 1200.0);
    if (mCore) {
        mCore->SetRatios(mParameters.stretchRatio, mParameters.pitchRatio);
    } else {
        RebuildCore();
    }
}

void QuillTimeAndPitch::SetFormantPreservation(bool keep)
{
    mParameters.keepFormants = keep;
    const int size = ChooseFftSize(mSampleRate, keep, mTuning.fftSize);
    if (keep) {
        mFormantShifter.Configure(size_t(size));
    } else {
        mFormantShifter.Disable();
    }
    if (mCore) {
        RebuildCore();
    }
}

void QuillTimeAndPitch::RebuildCore()
{
    mCore = CreateTimeAndPitch(mSampleRate, mChannelCount, mParameters, mTuning, mFormantShifter);

    // Discard the core's start-up latency, so output begins with the first source samples.
    int latency = mCore->LatencyForRatio(float(mParameters.stretchRatio * mParameters.pitchRatio));
    ChannelScratch scratch(BlockSize, mChannelCount);
    while (latency > 0) {
        if (IsStalled()) {
            break;
        }
        PushToNextHop(false, scratch);
        int m = std::min(mCore->AvailableOutput(), latency);
        latency -= m;
        while (m > 0) {
            const int k = std::min(m, BlockSize);
            mCore->PopOutput(scratch.Pointers(), k);
            m -= k;
        }
    }
}
