#pragma once

#include "SimdFft.h"

#include <complex>
#include <cstdint>
#include <cstddef>
#include <vector>

//! Per-channel arrays of T, each 64-byte aligned for the SIMD FFT. Not zeroed on allocation.
template<typename T>
class AlignedChannelArrays
{
public:
    AlignedChannelArrays() = default;
    AlignedChannelArrays(int channelCount, int length) { Resize(channelCount, length); }
    ~AlignedChannelArrays() { Free(); }

    AlignedChannelArrays(const AlignedChannelArrays&) = delete;
    AlignedChannelArrays& operator=(const AlignedChannelArrays&) = delete;

    void Resize(int channelCount, int length)
    {
        Free();
        mChannelCount = channelCount;
        mLength = length;
        mData.resize(channelCount);
        for (auto& p : mData) {
            p = static_cast<T*>(AllocateAligned(size_t(length) * sizeof(T)));
        }
    }

    int ChannelCount() const { return mChannelCount; }
    int Length() const { return mLength; }
    T* operator[](int channel) { return mData[channel]; }
    const T* operator[](int channel) const { return mData[channel]; }
    T* const* Pointers() { return mData.data(); }

private:
    static void* AllocateAligned(size_t bytes);
    static void FreeAligned(void* p);

    void Free()
    {
        for (auto p : mData) {
            FreeAligned(p);
        }
        mData.clear();
    }

    int mChannelCount = 0;
    int mLength = 0;
    std::vector<T*> mData;
};

template<typename T>
void* AlignedChannelArrays<T>::AllocateAligned(size_t bytes)
{
    // 71 spare bytes: up to 63 to reach the boundary plus 8 for the pointer kept just before it.
    auto block = static_cast<char*>(::operator new(bytes + 71));
    auto start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(block) + 8 + 63) & ~std::uintptr_t(63));
    reinterpret_cast<char**>(start)[-1] = block;
    return start;
}

template<typename T>
void AlignedChannelArrays<T>::FreeAligned(void* p)
{
    if (p) {
        ::operator delete(reinterpret_cast<char**>(p)[-1]);
    }
}

using ChannelFrames = AlignedChannelArrays<float>;
using ChannelSpectra = AlignedChannelArrays<std::complex<float>>;

//! Real transform of one size: N samples <-> N / 2 + 1 complex bins, unnormalised.
class RealFft
{
public:
    //! N must plan with the SIMD FFT: a multiple of 32 whose quarter factors into 2, 3 and 5.
    explicit RealFft(int N);
    ~RealFft();

    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int Size() const { return mSize; }

    //! Every channel of `time` (N samples) into the same channel of `bins` (N / 2 + 1 bins).
    void Forward(const ChannelFrames& time, ChannelSpectra& bins);
    //! Every channel of `bins` into `time`, scaled by N. The imaginary parts of bins 0 and N / 2 are ignored.
    void Inverse(const ChannelSpectra& bins, ChannelFrames& time);

private:
    SimdFftSetup* mSetup;
    float* mWork;
    int mSize;
};
