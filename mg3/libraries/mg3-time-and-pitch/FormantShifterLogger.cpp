#include "FormantShifterLogger.h"

#include "TimeAndPitchTuning.h"

#include <vector>

FormantShifterLoggerInterface::~FormantShifterLoggerInterface() = default;

FormantShifterLogger::FormantShifterLogger(int sampleRate, int logSample)
    : mSampleRate(sampleRate)
    , mLogSample(logSample)
{ }

FormantShifterLogger::~FormantShifterLogger() = default;

void FormantShifterLogger::NoteSamples(int count)
{
    mSampleCount += count;
    if (mLogged || mSampleCount < mLogSample) {
        return;
    }
    mStream = std::make_unique<std::ofstream>(
        TimeAndPitchTuning::Directory() + "/FormantShifterLog.py", std::ios::out | std::ios::trunc);
    *mStream << "sampleRate = " << mSampleRate << "\n";
    mLogged = true;
}

void FormantShifterLogger::LogValue(int value, const char* name)
{
    if (mStream) {
        *mStream << name << " = " << value << "\n";
    }
}

void FormantShifterLogger::LogArray(const float* values, size_t count, const char* name)
{
    if (!mStream) {
        return;
    }
    *mStream << name << " = [";
    for (size_t i = 0; i < count; ++i) {
        *mStream << values[i] << ",";
    }
    *mStream << "]\n";
}

void FormantShifterLogger::LogTransformed(
    const std::complex<float>* values, size_t count, const char* name, const Transform& transform)
{
    if (!mStream) {
        return;
    }
    std::vector<float> transformed(count);
    for (size_t i = 0; i < count; ++i) {
        transformed[i] = transform(values[i]);
    }
    LogArray(transformed.data(), count, name);
}

void FormantShifterLogger::FinishFrame(std::complex<float>* spectrum, size_t fftSize)
{
    if (!mStream) {
        return;
    }
    // The frame heard while logging is synthesised from a flat spectrum, so it stands out.
    for (size_t j = 0; j <= fftSize / 2; ++j) {
        spectrum[j] = { 1.0f, 0.0f };
    }
    mStream.reset();
}
