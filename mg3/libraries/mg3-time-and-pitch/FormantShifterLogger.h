#pragma once

#include <complex>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>

//! Captures the intermediate arrays of one formant-shifter frame for a developer.
class FormantShifterLoggerInterface
{
public:
    using Transform = std::function<float(const std::complex<float>&)>;

    virtual ~FormantShifterLoggerInterface();
    //! count source samples were handed to the stretcher.
    virtual void NoteSamples(int count) = 0;
    virtual void LogValue(int value, const char* name) = 0;
    virtual void LogArray(const float* values, size_t count, const char* name) = 0;
    virtual void LogTransformed(
        const std::complex<float>* values, size_t count, const char* name, const Transform& transform)
        = 0;
    virtual void FinishFrame(std::complex<float>* spectrum, size_t fftSize) = 0;
};

class DummyFormantShifterLogger final : public FormantShifterLoggerInterface
{
public:
    void NoteSamples(int) override { }
    void LogValue(int, const char*) override { }
    void LogArray(const float*, size_t, const char*) override { }
    void LogTransformed(const std::complex<float>*, size_t, const char*, const Transform&) override { }
    void FinishFrame(std::complex<float>*, size_t) override { }
};

//! Writes one frame, once logSample source samples have gone by, to "FormantShifterLog.py" in the
//! tuning directory as lines of Python assignments that a plotting script can load.
class FormantShifterLogger final : public FormantShifterLoggerInterface
{
public:
    FormantShifterLogger(int sampleRate, int logSample);
    ~FormantShifterLogger() override;

    void NoteSamples(int count) override;
    void LogValue(int value, const char* name) override;
    void LogArray(const float* values, size_t count, const char* name) override;
    void LogTransformed(
        const std::complex<float>* values, size_t count, const char* name, const Transform& transform) override;
    //! Replaces the logged frame by a flat spectrum and closes the file.
    void FinishFrame(std::complex<float>* spectrum, size_t fftSize) override;

private:
    const int mSampleRate;
    const int mLogSample;
    bool mLogged = false;
    std::unique_ptr<std::ofstream> mStream;
    int mSampleCount = 0;
};
