#pragma once

#include "FFT.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

//! Short-time Fourier framework: cuts a stream into overlapping windows, transforms each, keeps a queue
//! of recent spectra for a processing function and optionally resynthesises them by overlap-add.
//! Used by one thread at a time.
class SpectrumTransformer
{
public:
    using FloatVector = std::vector<float>;
    //! Returns false to stop; may change any window of the queue but not the queue's length.
    using WindowProcessor = std::function<bool(SpectrumTransformer&)>;

    //! One analysed window; derived classes may add per-window data.
    struct Window
    {
        explicit Window(size_t windowSize)
            : mReal(windowSize / 2)
            , mImag(windowSize / 2)
        { }
        virtual ~Window();

        void Zero();

        //! [0] is the DC value; [k] the real part of bin k.
        FloatVector mReal;
        //! [0] is the Nyquist value (real); [k] the imaginary part of bin k.
        FloatVector mImag;
    };

    //! windowSize a power of two divisible by stepsPerWindow; at least one window not rectangular.
    SpectrumTransformer(bool needsOutput, int inWindowType, int outWindowType, size_t windowSize,
        unsigned stepsPerWindow, bool leadingPadding, bool trailingPadding);
    virtual ~SpectrumTransformer();

    SpectrumTransformer(const SpectrumTransformer&) = delete;
    SpectrumTransformer& operator=(const SpectrumTransformer&) = delete;

    bool NeedsOutput() const { return mNeedsOutput; }

    //! Call once before a run; false when OnStart refuses.
    bool Start(size_t queueLength);
    //! A null buffer feeds len zeros that do not count as input.
    bool ProcessSamples(const WindowProcessor& processor, const float* buffer, size_t len);
    //! Call once after the last input; with trailing padding, flushes the last samples through.
    bool Finish(const WindowProcessor& processor);

    size_t TotalQueueSize() const { return mQueue.size(); }
    size_t FilledQueueSize() const;
    bool IsQueueFull() const;

    //! 0 is the newest window.
    Window& Nth(int n) { return *mQueue[n]; }
    Window& Newest() { return *mQueue.front(); }
    Window& Oldest() { return *mQueue.back(); }

protected:
    virtual std::unique_ptr<Window> NewWindow(size_t windowSize);
    virtual bool OnStart();
    //! Each finished block of mStepSize output samples.
    virtual void OnOutput(const float* buffer, size_t count) = 0;
    virtual bool OnFinish();

    const size_t mWindowSize;
    const size_t mSpectrumSize;
    const unsigned mStepsPerWindow;
    const size_t mStepSize;
    const bool mLeadingPadding;
    const bool mTrailingPadding;

private:
    void FillFirstWindow();
    void OutputStep();

    std::vector<std::unique_ptr<Window>> mQueue;
    HFFT mFFTParam;
    int64_t mInputSampleCount = 0;
    int64_t mOutputStepCount = 0;
    size_t mInputPosition = 0;
    FloatVector mFFTBuffer;
    FloatVector mInputBuffer;
    FloatVector mOverlapBuffer;
    FloatVector mAnalysisWindow;
    FloatVector mSynthesisWindow;
    const bool mNeedsOutput;
};
