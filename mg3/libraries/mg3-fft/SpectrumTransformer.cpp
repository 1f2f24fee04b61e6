#include "SpectrumTransformer.h"

#include <wx/debug.h>

#include <algorithm>

SpectrumTransformer::Window::~Window() = default;

void SpectrumTransformer::Window::Zero()
{
    const size_t n = mReal.size();
    std::fill(mReal.begin(), mReal.end(), 0.0f);
    std::fill(mImag.begin(), mImag.begin() + std::min(n, mImag.size()), 0.0f);
}

namespace {
// A zero step count would make the hop size meaningless; it is reported and treated as 1.
unsigned AtLeastOne(unsigned steps)
{
    return steps ? steps : 1;
}
} // namespace

SpectrumTransformer::SpectrumTransformer(bool needsOutput, int inWindowType, int outWindowType, size_t windowSize,
    unsigned stepsPerWindow, bool leadingPadding, bool trailingPadding)
    : mWindowSize(windowSize)
    , mSpectrumSize(windowSize / 2 + 1)
    , mStepsPerWindow(AtLeastOne(stepsPerWindow))
    , mStepSize(windowSize / AtLeastOne(stepsPerWindow))
    , mLeadingPadding(leadingPadding)
    , mTrailingPadding(trailingPadding)
    , mFFTParam(GetFFTParam(windowSize))
    , mFFTBuffer(windowSize)
    , mInputBuffer(windowSize)
    , mOverlapBuffer(windowSize)
    , mNeedsOutput(needsOutput)
{
    wxASSERT(mWindowSize > 0 && 0 == (mWindowSize & (mWindowSize - 1)));
    wxASSERT(stepsPerWindow > 0);
    wxASSERT(mWindowSize % mStepsPerWindow == 0);
    wxASSERT(!(inWindowType == eWinFuncRectangular && outWindowType == eWinFuncRectangular));

    if (inWindowType != eWinFuncRectangular) {
        mAnalysisWindow.assign(mWindowSize, 1.0f);
        NewWindowFunc(inWindowType, mWindowSize, false, mAnalysisWindow.data());
    }
    if (outWindowType != eWinFuncRectangular) {
        mSynthesisWindow.assign(mWindowSize, 1.0f);
        NewWindowFunc(outWindowType, mWindowSize, false, mSynthesisWindow.data());
    }

    // Scale so that the overlapping products of the two windows add up to 1.
    double denom = 0;
    for (size_t ii = 0; ii < mWindowSize; ii += mStepSize) {
        denom += (mAnalysisWindow.empty() ? 1.0 : mAnalysisWindow[ii])
            * (mSynthesisWindow.empty() ? 1.0 : mSynthesisWindow[ii]);
    }
    auto& scaled = !mAnalysisWindow.empty() ? mAnalysisWindow : mSynthesisWindow;
    if (denom != 0) {
        for (auto& v : scaled) {
            v = float(v / denom);
        }
    }
}

SpectrumTransformer::~SpectrumTransformer() = default;

std::unique_ptr<SpectrumTransformer::Window> SpectrumTransformer::NewWindow(size_t windowSize)
{
    return std::make_unique<Window>(windowSize);
}

bool SpectrumTransformer::OnStart()
{
    return true;
}

bool SpectrumTransformer::OnFinish()
{
    return true;
}

bool SpectrumTransformer::Start(size_t queueLength)
{
    const size_t old = mQueue.size();
    mQueue.resize(queueLength);
    for (size_t i = old; i < queueLength; ++i) {
        mQueue[i] = NewWindow(mWindowSize);
    }
    for (auto& window : mQueue) {
        window->Zero();
    }
    if (!OnStart()) {
        return false;
    }
    std::fill(mInputBuffer.begin(), mInputBuffer.end(), 0.0f);
    std::fill(mOverlapBuffer.begin(), mOverlapBuffer.end(), 0.0f);
    if (mLeadingPadding) {
        // Prime with zeros so the first samples pass through every window position.
        mInputPosition = mWindowSize - mStepSize;
        mOutputStepCount = int64_t(-(int(queueLength) - 1) - (int(mStepsPerWindow) - 1));
    } else {
        mInputPosition = 0;
        mOutputStepCount = int64_t(-(int(queueLength) - 1));
    }
    mInputSampleCount = 0;
    return true;
}

bool SpectrumTransformer::ProcessSamples(const WindowProcessor& processor, const float* buffer, size_t len)
{
    if (buffer) {
        mInputSampleCount += int64_t(len);
    }
    if (len == 0) {
        return true;
    }
    while (len && int64_t(int(mStepSize)) * mOutputStepCount < mInputSampleCount) {
        const size_t avail = std::min(len, mWindowSize - mInputPosition);
        if (buffer) {
            std::copy(buffer, buffer + avail, mInputBuffer.begin() + mInputPosition);
            buffer += avail;
        } else {
            std::fill(mInputBuffer.begin() + mInputPosition, mInputBuffer.begin() + mInputPosition + avail, 0.0f);
        }
        len -= avail;
        mInputPosition += avail;

        if (mInputPosition == mWindowSize) {
            FillFirstWindow();
            const bool ok = processor(*this);
            if (ok) {
                OutputStep();
            }
            ++mOutputStepCount;
            // The oldest window is recycled as the next newest.
            std::rotate(mQueue.begin(), mQueue.end() - 1, mQueue.end());
            std::copy(mInputBuffer.begin() + mStepSize, mInputBuffer.end(), mInputBuffer.begin());
            mInputPosition -= mStepSize;
            if (!ok) {
                return false;
            }
        }
    }
    return true;
}

bool SpectrumTransformer::Finish(const WindowProcessor& processor)
{
    if (mTrailingPadding) {
        while (int64_t(int(mStepSize)) * mOutputStepCount < mInputSampleCount) {
            if (!ProcessSamples(processor, nullptr, mStepSize)) {
                return false;
            }
        }
    }
    return OnFinish();
}

size_t SpectrumTransformer::FilledQueueSize() const
{
    const int64_t length = int64_t(mQueue.size());
    const int64_t filled = mOutputStepCount + length + (mLeadingPadding ? int64_t(mStepsPerWindow) - 1 : 0);
    return size_t(std::max<int64_t>(0, std::min(length, filled)));
}

bool SpectrumTransformer::IsQueueFull() const
{
    if (mLeadingPadding) {
        return mOutputStepCount >= int64_t(1 - int(mStepsPerWindow));
    }
    return mOutputStepCount >= 0;
}

void SpectrumTransformer::FillFirstWindow()
{
    if (mAnalysisWindow.empty()) {
        std::copy(mInputBuffer.begin(), mInputBuffer.end(), mFFTBuffer.begin());
    } else {
        for (size_t i = 0; i < mWindowSize; ++i) {
            mFFTBuffer[i] = mInputBuffer[i] * mAnalysisWindow[i];
        }
    }
    RealFFTPacked(mFFTBuffer.data(), *mFFTParam);
    auto& window = Newest();
    const int* rev = mFFTParam->BitReversed.get();
    for (size_t k = 1; k + 1 < mSpectrumSize; ++k) {
        window.mReal[k] = mFFTBuffer[rev[k]];
        window.mImag[k] = mFFTBuffer[rev[k] + 1];
    }
    window.mReal[0] = mFFTBuffer[0];
    window.mImag[0] = mFFTBuffer[1];
}

void SpectrumTransformer::OutputStep()
{
    if (!mNeedsOutput || !IsQueueFull()) {
        return;
    }
    const auto& window = Oldest();
    for (size_t k = 1; k + 1 < mSpectrumSize; ++k) {
        mFFTBuffer[2 * k] = window.mReal[k];
        mFFTBuffer[2 * k + 1] = window.mImag[k];
    }
    mFFTBuffer[0] = window.mReal[0];
    mFFTBuffer[1] = window.mImag[0];
    InverseRealFFTPacked(mFFTBuffer.data(), *mFFTParam);

    const int* rev = mFFTParam->BitReversed.get();
    const bool windowed = !mSynthesisWindow.empty();
    for (size_t j = 0; j < mWindowSize / 2; ++j) {
        const int b = rev[j];
        mOverlapBuffer[2 * j] += mFFTBuffer[b] * (windowed ? mSynthesisWindow[2 * j] : 1.0f);
        mOverlapBuffer[2 * j + 1] += mFFTBuffer[b + 1] * (windowed ? mSynthesisWindow[2 * j + 1] : 1.0f);
    }
    if (mOutputStepCount >= 0) {
        OnOutput(mOverlapBuffer.data(), mStepSize);
    }
    std::copy(mOverlapBuffer.begin() + mStepSize, mOverlapBuffer.end(), mOverlapBuffer.begin());
    std::fill(mOverlapBuffer.end() - mStepSize, mOverlapBuffer.end(), 0.0f);
}
