#include "FFT.h"

#include "SimdFft.h"

#include <wx/debug.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
constexpr int MaxFastBits = 16;

bool IsPowerOfTwo(size_t x)
{
    return x >= 2 && (x & (x - 1)) == 0;
}

int NumberOfBitsNeeded(size_t powerOfTwo)
{
    int bits = 0;
    while ((size_t(1) << bits) < powerOfTwo) {
        ++bits;
    }
    return bits;
}

size_t ReverseBits(size_t index, int bits)
{
    size_t rev = 0;
    for (int i = 0; i < bits; ++i) {
        rev = (rev << 1) | (index & 1);
        index >>= 1;
    }
    return rev;
}

// Table b (1 ... 16) reverses the low b bits of its index.
using BitReversalTables = std::array<std::vector<int>, MaxFastBits>;

std::mutex& BitReversalMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const BitReversalTables>& BitReversalSlot()
{
    static std::shared_ptr<const BitReversalTables> tables;
    return tables;
}

// Built once under the lock; a caller keeps its copy alive even if the tables are released meanwhile.
std::shared_ptr<const BitReversalTables> GetBitReversalTables()
{
    std::lock_guard<std::mutex> lock(BitReversalMutex());
    auto& slot = BitReversalSlot();
    if (!slot) {
        auto tables = std::make_shared<BitReversalTables>();
        for (int b = 1; b <= MaxFastBits; ++b) {
            auto& table = (*tables)[b - 1];
            table.resize(size_t(1) << b);
            for (size_t k = 0; k < table.size(); ++k) {
                table[k] = int(ReverseBits(k, b));
            }
        }
        slot = std::move(tables);
    }
    return slot;
}

struct TableCache
{
    std::recursive_mutex mutex;
    std::array<std::unique_ptr<FFTParam>, 10> entries;
};

TableCache& Cache()
{
    static TableCache cache;
    return cache;
}

FFTParam* NewTables(size_t NumSamples)
{
    auto h = new FFTParam;
    const size_t P = NumSamples / 2;
    h->Points = P;
    h->BitReversed.reset(new int[P]);
    h->SinTable.reset(new float[2 * P]);
    for (size_t i = 0; i < P; ++i) {
        size_t t = 0;
        for (size_t mask = P / 2; mask > 0; mask >>= 1) {
            t = (t >> 1) + ((i & mask) ? P : 0);
        }
        h->BitReversed[i] = int(t);
    }
    for (size_t i = 0; i < P; ++i) {
        h->SinTable[h->BitReversed[i]] = float(-std::sin(2 * M_PI * double(i) / double(2 * P)));
        h->SinTable[h->BitReversed[i] + 1] = float(-std::cos(2 * M_PI * double(i) / double(2 * P)));
    }
    return h;
}
// From 32 points on, the packed transforms run on the SIMD FFT and only scatter its canonical
// spectrum into the packed layout: the same contract, several times faster than the radix-2 passes.
class SimdPlans
{
public:
    ~SimdPlans()
    {
        for (auto plan : mPlans) {
            DestroySimdFftSetup(plan);
        }
    }

    const SimdFftSetup* For(size_t N)
    {
        if (N < 32 || N > (size_t(1) << 30)) {
            return nullptr;
        }
        const int bits = NumberOfBitsNeeded(N);
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mPlans[bits]) {
            mPlans[bits] = NewSimdFftSetup(int(N), SimdFftReal);
        }
        return mPlans[bits];
    }

private:
    std::mutex mMutex;
    std::array<SimdFftSetup*, 31> mPlans {};
};

SimdPlans& Plans()
{
    static SimdPlans plans;
    return plans;
}

//! A per-thread aligned buffer that only grows, so transforms allocate nothing once warmed up.
class ThreadScratch
{
public:
    ~ThreadScratch() { SimdFftAlignedFree(mData); }
    float* Get(size_t floats)
    {
        if (floats > mSize) {
            SimdFftAlignedFree(mData);
            mData = static_cast<float*>(SimdFftAlignedMalloc(floats * sizeof(float)));
            mSize = floats;
        }
        return mData;
    }

private:
    float* mData = nullptr;
    size_t mSize = 0;
};

thread_local ThreadScratch tSpectrum;
thread_local ThreadScratch tWork;
thread_local ThreadScratch tInput;

// The SIMD FFT needs 16-byte aligned data; copy when the caller's buffer is not.
const float* AlignedInput(const float* buffer, size_t N)
{
    if (reinterpret_cast<uintptr_t>(buffer) % 16 == 0) {
        return buffer;
    }
    float* copy = tInput.Get(N);
    std::copy(buffer, buffer + N, copy);
    return copy;
}
} // namespace

void ReleaseFFTParam(FFTParam* param)
{
    auto& cache = Cache();
    std::lock_guard<std::recursive_mutex> lock(cache.mutex);
    for (auto& slot : cache.entries) {
        if (slot.get() == param) {
            return;
        }
    }
    delete param;
}

HFFT CreateFFTParam(size_t NumSamples)
{
    return HFFT(NewTables(NumSamples));
}

HFFT GetFFTParam(size_t NumSamples)
{
    auto& cache = Cache();
    std::lock_guard<std::recursive_mutex> lock(cache.mutex);
    for (auto& slot : cache.entries) {
        if (!slot) {
            slot.reset(NewTables(NumSamples));
            return HFFT(slot.get());
        }
        if (slot->Points == NumSamples / 2) {
            return HFFT(slot.get());
        }
    }
    return CreateFFTParam(NumSamples);
}

void ReleaseBitReversalTables()
{
    std::lock_guard<std::mutex> lock(BitReversalMutex());
    BitReversalSlot().reset();
}

bool ComplexFFT(
    size_t NumSamples, bool InverseTransform, const float* RealIn, const float* ImagIn, float* RealOut, float* ImagOut)
{
    if (!IsPowerOfTwo(NumSamples)) {
        // Refused rather than fatal: the caller decides what a bad size means.
        std::fprintf(stderr, "%ld is not a power of two\n", long(NumSamples));
        return false;
    }
    const auto tables = GetBitReversalTables();
    const int bits = NumberOfBitsNeeded(NumSamples);
    for (size_t i = 0; i < NumSamples; ++i) {
        const size_t j = bits <= MaxFastBits ? size_t((*tables)[bits - 1][i]) : ReverseBits(i, bits);
        RealOut[j] = RealIn[i];
        ImagOut[j] = ImagIn ? ImagIn[i] : 0.0f;
    }

    const double angle = InverseTransform ? 2 * M_PI : -2 * M_PI;
    size_t blockEnd = 1;
    for (size_t blockSize = 2; blockSize <= NumSamples; blockSize <<= 1) {
        // Twiddles by the three-term recurrence, seeded at -2 delta and -delta.
        const double delta = angle / double(blockSize);
        const double sm2 = std::sin(-2 * delta), sm1 = std::sin(-delta);
        const double cm2 = std::cos(-2 * delta), cm1 = std::cos(-delta);
        const double w = 2 * cm1;
        for (size_t i = 0; i < NumSamples; i += blockSize) {
            double ar[3] = { cm1, cm2, 0 }, ai[3] = { sm1, sm2, 0 };
            for (size_t j = i, n = 0; n < blockEnd; ++j, ++n) {
                ar[2] = w * ar[0] - ar[1];
                ar[1] = ar[0];
                ar[0] = ar[2];
                ai[2] = w * ai[0] - ai[1];
                ai[1] = ai[0];
                ai[0] = ai[2];
                const size_t k = j + blockEnd;
                const double tr = ar[0] * RealOut[k] - ai[0] * ImagOut[k];
                const double ti = ar[0] * ImagOut[k] + ai[0] * RealOut[k];
                RealOut[k] = float(RealOut[j] - tr);
                ImagOut[k] = float(ImagOut[j] - ti);
                RealOut[j] = float(RealOut[j] + tr);
                ImagOut[j] = float(ImagOut[j] + ti);
            }
        }
        blockEnd = blockSize;
    }

    if (InverseTransform) {
        const float denom = float(NumSamples);
        for (size_t i = 0; i < NumSamples; ++i) {
            RealOut[i] /= denom;
            ImagOut[i] /= denom;
        }
    }
    return true;
}

void RealFFTPacked(float* buffer, const FFTParam& h)
{
    const size_t P = h.Points;
    const int* rev = h.BitReversed.get();
    if (auto plan = Plans().For(2 * P)) {
        float* spectrum = tSpectrum.Get(2 * P);
        SimdFftTransformOrdered(plan, AlignedInput(buffer, 2 * P), spectrum, tWork.Get(2 * P), SimdFftForward);
        buffer[0] = spectrum[0];
        buffer[1] = spectrum[1];
        for (size_t k = 1; k < P; ++k) {
            buffer[rev[k]] = spectrum[2 * k];
            buffer[rev[k] + 1] = spectrum[2 * k + 1];
        }
        return;
    }
    const float* sinTable = h.SinTable.get();
    float* const end = buffer + 2 * P;

    for (size_t group = P / 2; group > 0; group >>= 1) {
        float* A = buffer;
        float* B = buffer + 2 * group;
        const float* sptr = sinTable;
        while (A < end) {
            const float s = sptr[0], c = sptr[1];
            float* const groupEnd = B;
            while (A < groupEnd) {
                const float ta = B[0] * c + B[1] * s;
                const float tb = B[0] * s - B[1] * c;
                B[0] = A[0] + ta;
                A[0] = B[0] - 2 * ta;
                B[1] = A[1] - tb;
                A[1] = B[1] + 2 * tb;
                A += 2;
                B += 2;
            }
            A = B;
            B += 2 * group;
            sptr += 2;
        }
    }

    for (size_t k = 1, j = P - 1; k < j; ++k, --j) {
        const int a = rev[k], b = rev[j];
        const float s = sinTable[a], c = sinTable[a + 1];
        const float HRminus = buffer[a] - buffer[b];
        const float HRplus = HRminus + 2 * buffer[b];
        const float HIminus = buffer[a + 1] - buffer[b + 1];
        const float HIplus = HIminus + 2 * buffer[b + 1];
        const float ta = s * HRminus - c * HIplus;
        const float tb = c * HRminus + s * HIplus;
        buffer[a] = (HRplus + ta) * 0.5f;
        buffer[b] = buffer[a] - ta;
        buffer[a + 1] = (HIminus + tb) * 0.5f;
        buffer[b + 1] = buffer[a + 1] - HIminus;
    }
    // The centre bin comes out conjugated.
    buffer[rev[P / 2] + 1] = -buffer[rev[P / 2] + 1];
    const float v = buffer[0] - buffer[1];
    buffer[0] += buffer[1];
    buffer[1] = v;
}

void InverseRealFFTPacked(float* buffer, const FFTParam& h)
{
    const size_t P = h.Points;
    const float* sinTable = h.SinTable.get();
    const int* rev = h.BitReversed.get();
    if (auto plan = Plans().For(2 * P)) {
        // The natural-order input is the SIMD FFT's canonical layout.
        float* signal = tSpectrum.Get(2 * P);
        SimdFftTransformOrdered(plan, AlignedInput(buffer, 2 * P), signal, tWork.Get(2 * P), SimdFftBackward);
        const float scale = 1.0f / float(2 * P);
        for (size_t j = 0; j < P; ++j) {
            buffer[rev[j]] = signal[2 * j] * scale;
            buffer[rev[j] + 1] = signal[2 * j + 1] * scale;
        }
        return;
    }

    for (size_t p = 1, q = P - 1, r = 1; p < q; ++p, --q, ++r) {
        const float s = sinTable[rev[r]], c = sinTable[rev[r] + 1];
        float* A = buffer + 2 * p;
        float* B = buffer + 2 * q;
        const float Bre = B[0], Bim = B[1];
        const float da = A[0] - Bre;
        const float db = A[1] - Bim;
        const float e = s * da + c * (2 * Bim + db);
        A[0] = (2 * Bre + da + e) * 0.5f;
        B[0] = A[0] - e;
        const float f = (db - (c * da - s * (2 * Bim + db))) * 0.5f;
        A[1] = f;
        B[1] = f - db;
    }
    buffer[P + 1] = -buffer[P + 1];
    const float a = buffer[0], b = buffer[1];
    buffer[1] = (a - b) * 0.5f;
    buffer[0] = (a + b) * 0.5f;

    if (P < 2) {
        return;
    }
    float* const end = buffer + 2 * P;
    for (size_t group = P / 2; group > 0; group >>= 1) {
        float* A = buffer;
        float* B = buffer + 2 * group;
        const float* sptr = sinTable;
        while (A < end) {
            const float s = sptr[0], c = sptr[1];
            float* const groupEnd = B;
            while (A < groupEnd) {
                const float l = B[0] * c - B[1] * s;
                const float u = (A[0] + l) * 0.5f;
                const float g = B[0] * s + B[1] * c;
                B[0] = u;
                A[0] = u - l;
                const float w = (A[1] + g) * 0.5f;
                B[1] = w;
                A[1] = w - g;
                A += 2;
                B += 2;
            }
            A = B;
            B += 2 * group;
            sptr += 2;
        }
    }
}

void ReorderToSpectrum(const FFTParam& h, const float* buffer, float* RealOut, float* ImagOut)
{
    const size_t P = h.Points;
    for (size_t k = 1; k < P; ++k) {
        RealOut[k] = buffer[h.BitReversed[k]];
        ImagOut[k] = buffer[h.BitReversed[k] + 1];
    }
    RealOut[0] = buffer[0];
    RealOut[P] = buffer[1];
    ImagOut[0] = ImagOut[P] = 0;
}

void ReorderToSignal(const FFTParam& h, const float* buffer, float* TimeOut)
{
    for (size_t j = 0; j < h.Points; ++j) {
        TimeOut[2 * j] = buffer[h.BitReversed[j]];
        TimeOut[2 * j + 1] = buffer[h.BitReversed[j] + 1];
    }
}

void RealFFT(size_t NumSamples, const float* RealIn, float* RealOut, float* ImagOut)
{
    auto h = GetFFTParam(NumSamples);
    std::vector<float> buffer(RealIn, RealIn + NumSamples);
    RealFFTPacked(buffer.data(), *h);
    ReorderToSpectrum(*h, buffer.data(), RealOut, ImagOut);
    for (size_t i = NumSamples / 2 + 1; i < NumSamples; ++i) {
        RealOut[i] = RealOut[NumSamples - i];
        ImagOut[i] = -ImagOut[NumSamples - i];
    }
}

void InverseRealFFT(size_t NumSamples, const float* RealIn, const float* ImagIn, float* RealOut)
{
    auto h = GetFFTParam(NumSamples);
    const size_t P = NumSamples / 2;
    std::vector<float> buffer(NumSamples);
    buffer[0] = RealIn[0];
    buffer[1] = RealIn[P];
    for (size_t k = 1; k < P; ++k) {
        buffer[2 * k] = RealIn[k];
        buffer[2 * k + 1] = ImagIn ? ImagIn[k] : 0.0f;
    }
    InverseRealFFTPacked(buffer.data(), *h);
    ReorderToSignal(*h, buffer.data(), RealOut);
}

void PowerSpectrum(size_t NumSamples, const float* In, float* Out)
{
    auto h = GetFFTParam(NumSamples);
    const size_t P = NumSamples / 2;
    std::vector<float> buffer(In, In + NumSamples);
    RealFFTPacked(buffer.data(), *h);
    for (size_t k = 1; k < P; ++k) {
        const float re = buffer[h->BitReversed[k]], im = buffer[h->BitReversed[k] + 1];
        Out[k] = re * re + im * im;
    }
    Out[0] = buffer[0] * buffer[0];
    Out[P] = buffer[1] * buffer[1];
}

int WindowFuncCount()
{
    return eWinFuncCount;
}

TranslatableString WindowFuncName(int whichFunction)
{
    switch (whichFunction) {
    default:
    case eWinFuncRectangular:
        return TranslatableString("fft", "Rectangular");
    case eWinFuncBartlett:
        return TranslatableString("fft", "Bartlett");
    case eWinFuncHamming:
        return TranslatableString("fft", "Hamming");
    case eWinFuncHann:
        return TranslatableString("fft", "Hann");
    case eWinFuncBlackman:
        return TranslatableString("fft", "Blackman");
    case eWinFuncBlackmanHarris:
        return TranslatableString("fft", "Blackman-Harris");
    case eWinFuncWelch:
        return TranslatableString("fft", "Welch");
    case eWinFuncGaussian25:
        return TranslatableString("fft", "Gaussian(a=2.5)");
    case eWinFuncGaussian35:
        return TranslatableString("fft", "Gaussian(a=3.5)");
    case eWinFuncGaussian45:
        return TranslatableString("fft", "Gaussian(a=4.5)");
    }
}

void NewWindowFunc(int whichFunction, size_t NumSamplesIn, bool extraSample, float* in)
{
    int NumSamples = int(NumSamplesIn);
    if (extraSample) {
        wxASSERT(NumSamples > 0);
        if (!(NumSamples > 0)) {
            return;
        }
        --NumSamples;
    }
    wxASSERT(NumSamples > 0);
    if (!(NumSamples > 0)) {
        return;
    }
    const int M = NumSamples;

    auto cosineSum = [&](double a0, double a1, double a2, double a3) {
        for (int i = 0; i < M; ++i) {
            const double x = 2 * M_PI * i / M;
            in[i] = float(in[i] * (a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x)));
        }
    };
    auto gaussian = [&](double A) {
        for (int i = 0; i < M; ++i) {
            const float q = float(i) / float(M);
            const float qq = q * q;
            in[i] = float(in[i] * std::exp(-A * (0.25 + qq - q)));
        }
    };

    switch (whichFunction) {
    case eWinFuncRectangular:
        return;
    case eWinFuncBartlett: {
        in[0] = 0;
        const float half = float(M) / 2.0f;
        for (int i = 1; i <= (M - 1) / 2; ++i) {
            const float factor = float(i) / half;
            in[i] *= factor;
            in[M - i] *= factor;
        }
        break;
    }
    case eWinFuncHamming:
        cosineSum(0.54, 0.46, 0, 0);
        break;
    case eWinFuncHann:
        cosineSum(0.5, 0.5, 0, 0);
        break;
    case eWinFuncBlackman:
        cosineSum(0.42, 0.5, 0.08, 0);
        break;
    case eWinFuncBlackmanHarris:
        cosineSum(0.35875, 0.48829, 0.14128, 0.01168);
        break;
    case eWinFuncWelch:
        for (int i = 0; i < M; ++i) {
            const float q = float(i) / float(M);
            in[i] *= 4 * q * (1 - q);
        }
        break;
    case eWinFuncGaussian25:
        gaussian(2 * 2.5 * 2.5);
        break;
    case eWinFuncGaussian35:
        gaussian(2 * 3.5 * 3.5);
        break;
    case eWinFuncGaussian45:
        gaussian(2 * 4.5 * 4.5);
        break;
    default:
        std::fprintf(stderr, "FFT::WindowFunc - Invalid window function: %d\n", whichFunction);
        break;
    }

    if (extraSample) {
        double last = 0;
        switch (whichFunction) {
        case eWinFuncHamming:
            last = 0.08;
            break;
        case eWinFuncGaussian25:
            last = 0.04393693362340742;
            break;
        case eWinFuncGaussian35:
            last = 0.002187491118182885;
            break;
        case eWinFuncGaussian45:
            last = 4.006529739295107e-05;
            break;
        default:
            break;
        }
        in[M] = float(in[M] * last);
    }
}

void WindowFunc(int whichFunction, size_t NumSamples, float* in)
{
    bool extraSample = false;
    switch (whichFunction) {
    case eWinFuncHamming:
    case eWinFuncHann:
    case eWinFuncBlackman:
    case eWinFuncBlackmanHarris:
        extraSample = true;
        break;
    default:
        break;
    }
    NewWindowFunc(whichFunction, NumSamples, extraSample, in);
}

void DerivativeOfWindowFunc(int whichFunction, size_t NumSamplesIn, bool extraSample, float* in)
{
    if (whichFunction == eWinFuncRectangular) {
        // The derivative of a rectangle: an impulse at each edge.
        const int M = int(NumSamplesIn) - 1;
        if (M < 0) {
            return;
        }
        for (int i = 1; i < M; ++i) {
            in[i] = 0;
        }
        if (M > 0) {
            in[M] = -in[M];
        }
        return;
    }

    int NumSamples = int(NumSamplesIn);
    if (extraSample) {
        wxASSERT(NumSamples > 0);
        if (!(NumSamples > 0)) {
            return;
        }
        --NumSamples;
    }
    wxASSERT(NumSamples > 0);
    if (!(NumSamples > 0)) {
        return;
    }
    const int M = NumSamples;
    const double m = 2 * M_PI / M;

    auto sineSum = [&](double b1, double b2, double b3) {
        for (int i = 0; i < M; ++i) {
            in[i] = float(in[i] * (b1 * std::sin(i * m) - b2 * std::sin(2 * i * m) + b3 * std::sin(3 * i * m)));
        }
        if (extraSample) {
            in[M] = 0;
        }
    };
    auto gaussian = [&](double G) {
        const float u = 1.0f / float(M);
        const float u2 = u * u;
        in[0] = float(in[0] * std::exp(G / 4) * (1 - u));
        const int K = extraSample ? M : M - 1;
        for (int i = 1; i < K; ++i) {
            const float q = float(i) * u;
            in[i] = float(in[i] * std::exp(G * (0.25 + q * q - q)) * (2 * float(i) * u2 - u));
        }
        if (extraSample) {
            in[K] = float(in[K] * std::exp(G / 4) * (u - 1));
        } else if (K > 0) {
            const float q = float(K) * u;
            in[K] = float(in[K] * std::exp(G * (0.25 + q * q - q)) * (2 * float(K) * u2 - u - 1));
        }
    };

    switch (whichFunction) {
    case eWinFuncBartlett: {
        const float v = 2.0f / float(M);
        in[0] *= v / 2;
        for (int i = 1; i <= (M - 1) / 2; ++i) {
            in[i] *= v;
            in[M - i] *= -v;
        }
        if (M % 2 == 0) {
            in[M / 2] = 0;
        }
        if (extraSample) {
            in[M] *= -v / 2;
        } else {
            in[M - 1] *= 0.5f;
        }
        break;
    }
    case eWinFuncHamming: {
        const int K = extraSample ? M : M - 1;
        for (int i = 0; i < K; ++i) {
            in[i] = float(in[i] * 0.46 * m * std::sin(i * m));
        }
        if (extraSample) {
            in[K] = float(in[K] * -0.54);
        } else {
            in[K] = float(in[K] * (-0.54 + 0.46 * m * std::sin(K * m)));
        }
        break;
    }
    case eWinFuncHann:
        sineSum(0.5 * m, 0, 0);
        break;
    case eWinFuncBlackman:
        sineSum(0.5 * m, 0.16 * m, 0);
        break;
    case eWinFuncBlackmanHarris:
        sineSum(0.48829 * m, 0.14128 * 2 * m, 0.01168 * 3 * m);
        break;
    case eWinFuncWelch: {
        const float denom = float(M * M);
        for (int i = 0; i < M; ++i) {
            in[i] *= 4 * float(M - 2 * i) / denom;
        }
        if (extraSample) {
            in[M] = 0;
        }
        in[0] *= 0.5f;
        in[M - 1] *= 0.5f;
        break;
    }
    case eWinFuncGaussian25:
        gaussian(-2 * 2.5 * 2.5);
        break;
    case eWinFuncGaussian35:
        gaussian(-2 * 3.5 * 3.5);
        break;
    case eWinFuncGaussian45:
        gaussian(-2 * 4.5 * 4.5);
        break;
    default:
        std::fprintf(stderr, "FFT::DerivativeOfWindowFunc - Invalid window function: %d\n", whichFunction);
        break;
    }
}
