#include "PhaseMath.h"

#include <emmintrin.h>

#include <cmath>

// Polynomial atan and sin/cos on SSE vectors: the per-bin phase work of the vocoder otherwise costs
// more than its FFTs.
namespace quill {
namespace {
using v4 = __m128;

inline v4 Select(v4 mask, v4 a, v4 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// atan2 by octant reduction: atan of min/max on [0, 1], then tan(pi/8) splits once more.
inline v4 Atan2(v4 y, v4 x)
{
    const v4 signBit = _mm_set1_ps(-0.0f);
    const v4 ax = _mm_andnot_ps(signBit, x), ay = _mm_andnot_ps(signBit, y);
    const v4 swap = _mm_cmpgt_ps(ay, ax);
    const v4 num = _mm_min_ps(ax, ay), den = _mm_max_ps(ax, ay);
    const v4 nonzero = _mm_cmpgt_ps(den, _mm_setzero_ps());
    v4 z = _mm_and_ps(nonzero, _mm_div_ps(num, Select(nonzero, den, _mm_set1_ps(1.0f))));
    const v4 upper = _mm_cmpgt_ps(z, _mm_set1_ps(0.41421356f));
    const v4 one = _mm_set1_ps(1.0f);
    z = Select(upper, _mm_div_ps(_mm_sub_ps(z, one), _mm_add_ps(z, one)), z);
    const v4 z2 = _mm_mul_ps(z, z);
    v4 p = _mm_set1_ps(8.05374449538e-2f);
    p = _mm_sub_ps(_mm_mul_ps(p, z2), _mm_set1_ps(1.38776856032e-1f));
    p = _mm_add_ps(_mm_mul_ps(p, z2), _mm_set1_ps(1.99777106478e-1f));
    p = _mm_sub_ps(_mm_mul_ps(p, z2), _mm_set1_ps(3.33329491539e-1f));
    v4 a = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, z2), z), z);
    a = _mm_add_ps(a, _mm_and_ps(upper, _mm_set1_ps(0.78539816f)));
    a = Select(swap, _mm_sub_ps(_mm_set1_ps(1.57079633f), a), a);
    const v4 negativeX = _mm_cmplt_ps(x, _mm_setzero_ps());
    a = Select(negativeX, _mm_sub_ps(_mm_set1_ps(3.14159265f), a), a);
    return _mm_or_ps(a, _mm_and_ps(signBit, y));
}

// sin and cos after reduction by multiples of pi/2 (the arguments here stay within a few pi).
inline void SinCos(v4 x, v4& s, v4& c)
{
    const __m128i k = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(0.63661977f)));
    const v4 kf = _mm_cvtepi32_ps(k);
    v4 r = _mm_sub_ps(x, _mm_mul_ps(kf, _mm_set1_ps(1.5703125f)));
    r = _mm_sub_ps(r, _mm_mul_ps(kf, _mm_set1_ps(4.837512969970703125e-4f)));
    r = _mm_sub_ps(r, _mm_mul_ps(kf, _mm_set1_ps(7.549789948768648e-8f)));
    const v4 r2 = _mm_mul_ps(r, r);
    v4 ps = _mm_set1_ps(-1.9515295891e-4f);
    ps = _mm_add_ps(_mm_mul_ps(ps, r2), _mm_set1_ps(8.3321608736e-3f));
    ps = _mm_add_ps(_mm_mul_ps(ps, r2), _mm_set1_ps(-1.6666654611e-1f));
    const v4 sr = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(ps, r2), r), r);
    v4 pc = _mm_set1_ps(2.443315711809948e-5f);
    pc = _mm_add_ps(_mm_mul_ps(pc, r2), _mm_set1_ps(-1.388731625493765e-3f));
    pc = _mm_add_ps(_mm_mul_ps(pc, r2), _mm_set1_ps(4.166664568298827e-2f));
    const v4 cr = _mm_add_ps(
        _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(r2, _mm_set1_ps(0.5f))), _mm_mul_ps(_mm_mul_ps(pc, r2), r2));
    // Quadrant q: (sin, cos) = (s, c), (c, -s), (-s, -c), (-c, s).
    const __m128i q = _mm_and_si128(k, _mm_set1_epi32(3));
    const v4 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
    const v4 sinBase = Select(odd, cr, sr);
    const v4 cosBase = Select(odd, sr, cr);
    const v4 signBit = _mm_set1_ps(-0.0f);
    const v4 negateSin = _mm_castsi128_ps(_mm_cmpgt_epi32(q, _mm_set1_epi32(1)));
    const v4 negateCos
        = _mm_castsi128_ps(_mm_or_si128(_mm_cmpeq_epi32(q, _mm_set1_epi32(1)), _mm_cmpeq_epi32(q, _mm_set1_epi32(2))));
    s = _mm_xor_ps(sinBase, _mm_and_ps(negateSin, signBit));
    c = _mm_xor_ps(cosBase, _mm_and_ps(negateCos, signBit));
}

// Four interleaved complex values to separate real and imaginary vectors, and back.
inline void Split(const std::complex<float>* p, v4& re, v4& im)
{
    const v4 a = _mm_loadu_ps(reinterpret_cast<const float*>(p));
    const v4 b = _mm_loadu_ps(reinterpret_cast<const float*>(p) + 4);
    re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

inline void Join(std::complex<float>* p, v4 re, v4 im)
{
    _mm_storeu_ps(reinterpret_cast<float*>(p), _mm_unpacklo_ps(re, im));
    _mm_storeu_ps(reinterpret_cast<float*>(p) + 4, _mm_unpackhi_ps(re, im));
}
} // namespace

void ComputePhases(const std::complex<float>* bins, float* phase, int count)
{
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        v4 re, im;
        Split(bins + j, re, im);
        _mm_storeu_ps(phase + j, Atan2(im, re));
    }
    for (; j < count; ++j) {
        phase[j] = std::atan2(bins[j].imag(), bins[j].real());
    }
}

void RotateBins(std::complex<float>* bins, const float* target, const float* phase, int count)
{
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        v4 re, im, s, c;
        Split(bins + j, re, im);
        SinCos(_mm_sub_ps(_mm_loadu_ps(target + j), _mm_loadu_ps(phase + j)), s, c);
        Join(bins + j, _mm_sub_ps(_mm_mul_ps(re, c), _mm_mul_ps(im, s)),
            _mm_add_ps(_mm_mul_ps(re, s), _mm_mul_ps(im, c)));
    }
    for (; j < count; ++j) {
        const float angle = target[j] - phase[j];
        bins[j] *= std::complex<float>(std::cos(angle), std::sin(angle));
    }
}
} // namespace quill
