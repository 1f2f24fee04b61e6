#include "SimdFft.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Layout used by every pass: a "lane" transform is four independent transforms run side by side, one
// per SSE lane. A complex element j of it is two vectors, the real parts at v[2j] and the imaginary
// parts at v[2j + 1]. Lane l of the real kind holds the samples x[4i + l]; packed two by two into
// complex values, the N real samples are already such an array (element j = samples 8j ... 8j + 7).

namespace {
using v4sf = __m128;

constexpr double Pi = 3.14159265358979323846;

inline v4sf Add(v4sf a, v4sf b)
{
    return _mm_add_ps(a, b);
}
inline v4sf Sub(v4sf a, v4sf b)
{
    return _mm_sub_ps(a, b);
}
inline v4sf Mul(v4sf a, v4sf b)
{
    return _mm_mul_ps(a, b);
}
inline v4sf Madd(v4sf a, v4sf b, v4sf c)
{
    return _mm_add_ps(_mm_mul_ps(a, b), c);
}
inline v4sf Splat(float x)
{
    return _mm_set1_ps(x);
}
inline v4sf Reverse(v4sf a)
{
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 1, 2, 3));
}

inline void Interleave2(v4sf in1, v4sf in2, v4sf& out1, v4sf& out2)
{
    v4sf lo = _mm_unpacklo_ps(in1, in2);
    v4sf hi = _mm_unpackhi_ps(in1, in2);
    out1 = lo;
    out2 = hi;
}

inline void Uninterleave2(v4sf in1, v4sf in2, v4sf& out1, v4sf& out2)
{
    v4sf even = _mm_shuffle_ps(in1, in2, _MM_SHUFFLE(2, 0, 2, 0));
    v4sf odd = _mm_shuffle_ps(in1, in2, _MM_SHUFFLE(3, 1, 3, 1));
    out1 = even;
    out2 = odd;
}

inline v4sf SwapHL(v4sf a, v4sf b)
{
    return _mm_shuffle_ps(b, a, _MM_SHUFFLE(3, 2, 1, 0));
}

inline void Transpose4(v4sf& a, v4sf& b, v4sf& c, v4sf& d)
{
    _MM_TRANSPOSE4_PS(a, b, c, d);
}

struct Cplx
{
    v4sf re, im;
};

inline Cplx operator+(Cplx a, Cplx b)
{
    return { Add(a.re, b.re), Add(a.im, b.im) };
}
inline Cplx operator-(Cplx a, Cplx b)
{
    return { Sub(a.re, b.re), Sub(a.im, b.im) };
}
inline Cplx Scale(Cplx a, v4sf s)
{
    return { Mul(a.re, s), Mul(a.im, s) };
}
inline Cplx TimesI(Cplx a)
{
    return { _mm_xor_ps(a.im, Splat(-0.0f)), a.re };
}
inline Cplx Conj(Cplx a)
{
    return { a.re, _mm_xor_ps(a.im, Splat(-0.0f)) };
}
inline Cplx CMul(Cplx a, Cplx w)
{
    return { Sub(Mul(a.re, w.re), Mul(a.im, w.im)), Add(Mul(a.re, w.im), Mul(a.im, w.re)) };
}
// a times the conjugate of w
inline Cplx CMulConj(Cplx a, Cplx w)
{
    return { Add(Mul(a.re, w.re), Mul(a.im, w.im)), Sub(Mul(a.im, w.re), Mul(a.re, w.im)) };
}

inline Cplx Load(const v4sf* p, int j)
{
    return { p[2 * j], p[2 * j + 1] };
}
inline void Store(v4sf* p, int j, Cplx c)
{
    p[2 * j] = c.re;
    p[2 * j + 1] = c.im;
}

// One Stockham pass of radix R: reads L / R strided groups, writes them back in sorted order, so the
// output of the last pass is in natural order without a separate bit reversal.
template<int R, bool Inverse>
void StockhamPass(const v4sf* in, v4sf* out, int L, int Ns, const v4sf* tw)
{
    const int stride = L / R;
    const int blocks = stride / Ns;
    // Inverse transforms use the conjugate twiddles and the opposite rotation in the butterflies.
    const float s = Inverse ? 1.0f : -1.0f;
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < Ns; ++k) {
            const int j = b * Ns + k;
            Cplx a[R];
            a[0] = Load(in, j);
            for (int r = 1; r < R; ++r) {
                Cplx v = Load(in, j + r * stride);
                if (Ns > 1) {
                    Cplx w = Load(tw, k * (R - 1) + r - 1);
                    v = Inverse ? CMulConj(v, w) : CMul(v, w);
                }
                a[r] = v;
            }
            Cplx y[R];
            if constexpr (R == 2) {
                y[0] = a[0] + a[1];
                y[1] = a[0] - a[1];
            } else if constexpr (R == 4) {
                Cplx t0 = a[0] + a[2], t1 = a[0] - a[2], t2 = a[1] + a[3], t3 = a[1] - a[3];
                Cplx rot = TimesI(t3);
                if (!Inverse) {
                    rot = { _mm_xor_ps(rot.re, Splat(-0.0f)), _mm_xor_ps(rot.im, Splat(-0.0f)) };
                }
                y[0] = t0 + t2;
                y[2] = t0 - t2;
                y[1] = t1 + rot;
                y[3] = t1 - rot;
            } else if constexpr (R == 3) {
                const v4sf sn = Splat(s * 0.86602540378443864676f);
                Cplx t = a[1] + a[2];
                Cplx m = a[0] - Scale(t, Splat(0.5f));
                Cplx d = TimesI(Scale(a[1] - a[2], sn));
                y[0] = a[0] + t;
                y[1] = m + d;
                y[2] = m - d;
            } else {
                static_assert(R == 5);
                const v4sf c1 = Splat(0.30901699437494742410f), c2 = Splat(-0.80901699437494742410f);
                const v4sf s1 = Splat(s * 0.95105651629515357212f), s2 = Splat(s * 0.58778525229247312917f);
                Cplx t1 = a[1] + a[4], t2 = a[2] + a[3], d1 = a[1] - a[4], d2 = a[2] - a[3];
                y[0] = a[0] + t1 + t2;
                Cplx m1 = a[0] + Scale(t1, c1) + Scale(t2, c2);
                Cplx m2 = a[0] + Scale(t1, c2) + Scale(t2, c1);
                Cplx n1 = TimesI(Scale(d1, s1) + Scale(d2, s2));
                Cplx n2 = TimesI(Scale(d1, s2) - Scale(d2, s1));
                y[1] = m1 + n1;
                y[4] = m1 - n1;
                y[2] = m2 + n2;
                y[3] = m2 - n2;
            }
            const int dest = b * Ns * R + k;
            for (int r = 0; r < R; ++r) {
                Store(out, dest + r * Ns, y[r]);
            }
        }
    }
}

template<bool Inverse>
void RunPass(const SimdFftSetup* s, int stage, const v4sf* in, v4sf* out, int L, int Ns)
{
    auto tw = reinterpret_cast<const v4sf*>(s->stageTwiddle[stage]);
    switch (s->stageRadix[stage]) {
    case 2:
        StockhamPass<2, Inverse>(in, out, L, Ns, tw);
        break;
    case 3:
        StockhamPass<3, Inverse>(in, out, L, Ns, tw);
        break;
    case 4:
        StockhamPass<4, Inverse>(in, out, L, Ns, tw);
        break;
    case 5:
        StockhamPass<5, Inverse>(in, out, L, Ns, tw);
        break;
    }
}

int LaneLength(const SimdFftSetup* s)
{
    return s->kind == SimdFftReal ? s->N / 8 : s->N / 4;
}

// Runs every pass of the lane transform from `src`, ending in `target`; `other` is the second
// ping-pong buffer. src may alias either buffer.
template<bool Inverse>
void LaneTransform(const SimdFftSetup* s, const v4sf* src, v4sf* target, v4sf* other)
{
    const int L = LaneLength(s);
    const int S = s->stageCount;
    v4sf* first = (S % 2 == 1) ? target : other;
    v4sf* second = (first == target) ? other : target;
    if (src == first) {
        std::memcpy(second, src, sizeof(v4sf) * 2 * L);
        src = second;
    }
    const v4sf* in = src;
    v4sf* out = first;
    int Ns = 1;
    for (int stage = 0; stage < S; ++stage) {
        RunPass<Inverse>(s, stage, in, out, L, Ns);
        Ns *= s->stageRadix[stage];
        in = out;
        out = (out == first) ? second : first;
    }
}

// Real kind, forward: turns the lane transforms of the packed pairs into the half spectra of the four
// lanes (in place), then combines the four lanes into the canonical spectrum.
void RealForwardFinish(const SimdFftSetup* s, v4sf* z, float* output)
{
    const int h = s->N / 8; // complex points per lane
    const int n = s->N / 4; // real samples per lane
    auto split = reinterpret_cast<const v4sf*>(s->splitTwiddle);
    const v4sf half = Splat(0.5f);

    // Lane half spectra: Y[k] = E - i W^k D with E, D the even and odd parts of Z[k] and conj Z[h - k].
    alignas(16) float nyquist[4];
    {
        Cplx z0 = Load(z, 0);
        _mm_store_ps(nyquist, Sub(z0.re, z0.im));
        Store(z, 0, { Add(z0.re, z0.im), Splat(0.0f) });
    }
    for (int k = 1, j = h - 1; k <= j; ++k, --j) {
        Cplx a = Load(z, k), b = Conj(Load(z, j));
        Cplx e = Scale(a + b, half), d = Scale(a - b, half);
        Cplx wk = Load(split, k);
        Cplx yk = e - TimesI(CMul(d, wk));
        if (k != j) {
            // The mirrored pair: Y[j] uses conj Z[k] and the twiddle of j.
            Cplx e2 = Conj(e), d2 = { Mul(d.re, Splat(-1.0f)), d.im };
            Cplx wj = Load(split, j);
            Cplx yj = e2 - TimesI(CMul(d2, wj));
            Store(z, j, yj);
        }
        Store(z, k, yk);
    }

    auto lane = reinterpret_cast<const v4sf*>(s->laneTwiddle);
    float* X = output;
    for (int g = 0; g < h / 4; ++g) {
        const int k = 4 * g;
        v4sf r0 = z[2 * k], r1 = z[2 * k + 2], r2 = z[2 * k + 4], r3 = z[2 * k + 6];
        v4sf i0 = z[2 * k + 1], i1 = z[2 * k + 3], i2 = z[2 * k + 5], i3 = z[2 * k + 7];
        Transpose4(r0, r1, r2, r3);
        Transpose4(i0, i1, i2, i3);
        const v4sf* w = lane + 6 * g;
        Cplx t0 { r0, i0 };
        Cplx t1 = CMul({ r1, i1 }, { w[0], w[1] });
        Cplx t2 = CMul({ r2, i2 }, { w[2], w[3] });
        Cplx t3 = CMul({ r3, i3 }, { w[4], w[5] });
        Cplx s02 = t0 + t2, d02 = t0 - t2, s13 = t1 + t3, d13 = t1 - t3;
        Cplx xk = s02 + s13; // X[k]
        Cplx c = s02 - s13; // conj X[2n - k]
        Cplx xnk = d02 - TimesI(d13); // X[n + k]
        Cplx dd = d02 + TimesI(d13); // conj X[n - k]
        if (g == 0) {
            alignas(16) float xr[4], xi[4], cr[4], ci[4], nr[4], ni[4], dr[4], di[4];
            _mm_store_ps(xr, xk.re);
            _mm_store_ps(xi, xk.im);
            _mm_store_ps(cr, c.re);
            _mm_store_ps(ci, c.im);
            _mm_store_ps(nr, xnk.re);
            _mm_store_ps(ni, xnk.im);
            _mm_store_ps(dr, dd.re);
            _mm_store_ps(di, dd.im);
            X[0] = xr[0];
            X[1] = cr[0];
            for (int q = 1; q < 4; ++q) {
                X[2 * q] = xr[q];
                X[2 * q + 1] = xi[q];
                X[2 * (2 * n - q)] = cr[q];
                X[2 * (2 * n - q) + 1] = -ci[q];
                X[2 * (n - q)] = dr[q];
                X[2 * (n - q) + 1] = -di[q];
            }
            for (int q = 0; q < 4; ++q) {
                X[2 * (n + q)] = nr[q];
                X[2 * (n + q) + 1] = ni[q];
            }
            continue;
        }
        v4sf lo, hi;
        Interleave2(xk.re, xk.im, lo, hi);
        _mm_store_ps(X + 2 * k, lo);
        _mm_store_ps(X + 2 * k + 4, hi);
        Interleave2(xnk.re, xnk.im, lo, hi);
        _mm_store_ps(X + 2 * (n + k), lo);
        _mm_store_ps(X + 2 * (n + k) + 4, hi);
        // The mirrored bins run downwards: reverse the lanes and conjugate.
        Cplx cm = Conj({ Reverse(c.re), Reverse(c.im) });
        Interleave2(cm.re, cm.im, lo, hi);
        _mm_storeu_ps(X + 2 * (2 * n - k - 3), lo);
        _mm_storeu_ps(X + 2 * (2 * n - k - 3) + 4, hi);
        Cplx dm = Conj({ Reverse(dd.re), Reverse(dd.im) });
        Interleave2(dm.re, dm.im, lo, hi);
        _mm_storeu_ps(X + 2 * (n - k - 3), lo);
        _mm_storeu_ps(X + 2 * (n - k - 3) + 4, hi);
    }

    // Bins h and 3h come from the lanes' own Nyquist values (real), with W = exp(-i pi / 4).
    const double c45 = std::sqrt(0.5);
    const double wr[4] = { 1, c45, 0, -c45 }, wi[4] = { 0, -c45, -1, -c45 };
    double hr = 0, hi = 0, h3r = 0, h3i = 0;
    for (int l = 0; l < 4; ++l) {
        const double y = nyquist[l];
        hr += wr[l] * y;
        hi += wi[l] * y;
        // times (-i)^l
        double ar = wr[l] * y, ai = wi[l] * y;
        for (int q = 0; q < l; ++q) {
            double t = ar;
            ar = ai;
            ai = -t;
        }
        h3r += ar;
        h3i += ai;
    }
    X[2 * h] = float(hr);
    X[2 * h + 1] = float(hi);
    X[6 * h] = float(h3r);
    X[6 * h + 1] = float(h3i);
}

// Real kind, backward: the exact inverse of RealForwardFinish without its scalings (they add up to N
// together with the lane transform).
void RealBackwardStart(const SimdFftSetup* s, const float* X, v4sf* z)
{
    const int h = s->N / 8;
    const int n = s->N / 4;
    auto lane = reinterpret_cast<const v4sf*>(s->laneTwiddle);
    for (int g = 0; g < h / 4; ++g) {
        const int k = 4 * g;
        Cplx a, bv, c, d;
        if (g == 0) {
            alignas(16) float ar[4], ai[4], br[4], bi[4], cr[4], ci[4], dr[4], di[4];
            ar[0] = X[0];
            ai[0] = 0;
            cr[0] = X[1];
            ci[0] = 0;
            for (int q = 1; q < 4; ++q) {
                ar[q] = X[2 * q];
                ai[q] = X[2 * q + 1];
                cr[q] = X[2 * (2 * n - q)];
                ci[q] = -X[2 * (2 * n - q) + 1];
                dr[q] = X[2 * (n - q)];
                di[q] = -X[2 * (n - q) + 1];
            }
            for (int q = 0; q < 4; ++q) {
                br[q] = X[2 * (n + q)];
                bi[q] = X[2 * (n + q) + 1];
            }
            dr[0] = X[2 * n];
            di[0] = -X[2 * n + 1];
            a = { _mm_load_ps(ar), _mm_load_ps(ai) };
            bv = { _mm_load_ps(br), _mm_load_ps(bi) };
            c = { _mm_load_ps(cr), _mm_load_ps(ci) };
            d = { _mm_load_ps(dr), _mm_load_ps(di) };
        } else {
            Uninterleave2(_mm_load_ps(X + 2 * k), _mm_load_ps(X + 2 * k + 4), a.re, a.im);
            Uninterleave2(_mm_load_ps(X + 2 * (n + k)), _mm_load_ps(X + 2 * (n + k) + 4), bv.re, bv.im);
            Cplx cm, dm;
            Uninterleave2(
                _mm_loadu_ps(X + 2 * (2 * n - k - 3)), _mm_loadu_ps(X + 2 * (2 * n - k - 3) + 4), cm.re, cm.im);
            Uninterleave2(_mm_loadu_ps(X + 2 * (n - k - 3)), _mm_loadu_ps(X + 2 * (n - k - 3) + 4), dm.re, dm.im);
            c = Conj({ Reverse(cm.re), Reverse(cm.im) });
            d = Conj({ Reverse(dm.re), Reverse(dm.im) });
        }
        Cplx u02 = a + c, u13 = a - c, v02 = bv + d, v13 = TimesI(bv - d);
        Cplx t0 = u02 + v02, t2 = u02 - v02, t1 = u13 + v13, t3 = u13 - v13;
        const v4sf* w = lane + 6 * g;
        t1 = CMulConj(t1, { w[0], w[1] });
        t2 = CMulConj(t2, { w[2], w[3] });
        t3 = CMulConj(t3, { w[4], w[5] });
        Transpose4(t0.re, t1.re, t2.re, t3.re);
        Transpose4(t0.im, t1.im, t2.im, t3.im);
        Store(z, k, t0);
        Store(z, k + 1, t1);
        Store(z, k + 2, t2);
        Store(z, k + 3, t3);
    }

    // The lanes' Nyquist values: Y_l[h] = W^(-lh) * sum over q of i^(lq) X[h + qn] (real).
    const double c45 = std::sqrt(0.5);
    const double wr[4] = { 1, c45, 0, -c45 }, wi[4] = { 0, c45, 1, c45 };
    const double xr[4] = { X[2 * h], X[6 * h], X[6 * h], X[2 * h] };
    const double xi[4] = { X[2 * h + 1], X[6 * h + 1], -X[6 * h + 1], -X[2 * h + 1] };
    alignas(16) float nyquist[4];
    for (int l = 0; l < 4; ++l) {
        double sr = 0, si = 0;
        for (int q = 0; q < 4; ++q) {
            double ar = xr[q], ai = xi[q];
            for (int t = 0; t < (l * q) % 4; ++t) {
                double tmp = ar;
                ar = -ai;
                ai = tmp;
            }
            sr += ar;
            si += ai;
        }
        nyquist[l] = float(sr * wr[l] - si * wi[l]);
    }

    // Lane half spectra back to packed pairs: Z[k] = (Y[k] + conj Y[h - k]) + i W^-k (Y[k] - conj Y[h - k]).
    auto split = reinterpret_cast<const v4sf*>(s->splitTwiddle);
    {
        Cplx y0 = Load(z, 0);
        v4sf yh = _mm_load_ps(nyquist);
        // Y[0] and Y[h] are real: Z[0] = (Y0 + Yh) + i (Y0 - Yh).
        Store(z, 0, { Add(y0.re, yh), Sub(y0.re, yh) });
    }
    for (int k = 1, j = h - 1; k <= j; ++k, --j) {
        Cplx a = Load(z, k), b = Conj(Load(z, j));
        Cplx e = a + b, d = a - b;
        Cplx zk = e + TimesI(CMulConj(d, Load(split, k)));
        if (k != j) {
            Cplx e2 = Conj(e), d2 = { Mul(d.re, Splat(-1.0f)), d.im };
            Cplx zj = e2 + TimesI(CMulConj(d2, Load(split, j)));
            Store(z, j, zj);
        }
        Store(z, k, zk);
    }
}

void ComplexForwardFinish(const SimdFftSetup* s, const v4sf* y, float* output)
{
    const int m = s->N / 4;
    auto lane = reinterpret_cast<const v4sf*>(s->laneTwiddle);
    for (int g = 0; g < m / 4; ++g) {
        const int k = 4 * g;
        v4sf r0 = y[2 * k], r1 = y[2 * k + 2], r2 = y[2 * k + 4], r3 = y[2 * k + 6];
        v4sf i0 = y[2 * k + 1], i1 = y[2 * k + 3], i2 = y[2 * k + 5], i3 = y[2 * k + 7];
        Transpose4(r0, r1, r2, r3);
        Transpose4(i0, i1, i2, i3);
        const v4sf* w = lane + 6 * g;
        Cplx t0 { r0, i0 };
        Cplx t1 = CMul({ r1, i1 }, { w[0], w[1] });
        Cplx t2 = CMul({ r2, i2 }, { w[2], w[3] });
        Cplx t3 = CMul({ r3, i3 }, { w[4], w[5] });
        Cplx s02 = t0 + t2, d02 = t0 - t2, s13 = t1 + t3, d13 = t1 - t3;
        const Cplx out[4] = { s02 + s13, d02 - TimesI(d13), s02 - s13, d02 + TimesI(d13) };
        for (int q = 0; q < 4; ++q) {
            v4sf lo, hi;
            Interleave2(out[q].re, out[q].im, lo, hi);
            _mm_store_ps(output + 2 * (k + q * m), lo);
            _mm_store_ps(output + 2 * (k + q * m) + 4, hi);
        }
    }
}

void ComplexBackwardStart(const SimdFftSetup* s, const float* input, v4sf* y)
{
    const int m = s->N / 4;
    auto lane = reinterpret_cast<const v4sf*>(s->laneTwiddle);
    for (int g = 0; g < m / 4; ++g) {
        const int k = 4 * g;
        Cplx x[4];
        for (int q = 0; q < 4; ++q) {
            Uninterleave2(
                _mm_load_ps(input + 2 * (k + q * m)), _mm_load_ps(input + 2 * (k + q * m) + 4), x[q].re, x[q].im);
        }
        Cplx a = x[0] + x[2], b = x[0] - x[2], c = x[1] + x[3], d = TimesI(x[1] - x[3]);
        Cplx t0 = a + c, t2 = a - c, t1 = b + d, t3 = b - d;
        const v4sf* w = lane + 6 * g;
        t1 = CMulConj(t1, { w[0], w[1] });
        t2 = CMulConj(t2, { w[2], w[3] });
        t3 = CMulConj(t3, { w[4], w[5] });
        Transpose4(t0.re, t1.re, t2.re, t3.re);
        Transpose4(t0.im, t1.im, t2.im, t3.im);
        Store(y, k, t0);
        Store(y, k + 1, t1);
        Store(y, k + 2, t2);
        Store(y, k + 3, t3);
    }
}

// Interleaved complex samples to lane elements and back: a local shuffle of each 8 floats, safe in place.
void Deinterleave(const float* in, v4sf* out, int elements)
{
    for (int j = 0; j < elements; ++j) {
        v4sf re, im;
        Uninterleave2(_mm_load_ps(in + 8 * j), _mm_load_ps(in + 8 * j + 4), re, im);
        out[2 * j] = re;
        out[2 * j + 1] = im;
    }
}

void Reinterleave(const v4sf* in, float* out, int elements)
{
    for (int j = 0; j < elements; ++j) {
        v4sf lo, hi;
        Interleave2(in[2 * j], in[2 * j + 1], lo, hi);
        _mm_store_ps(out + 8 * j, lo);
        _mm_store_ps(out + 8 * j + 4, hi);
    }
}

struct ScratchBuffer
{
    explicit ScratchBuffer(size_t floats)
        : data(static_cast<float*>(SimdFftAlignedMalloc(floats * sizeof(float))))
    { }
    ~ScratchBuffer() { SimdFftAlignedFree(data); }
    float* data;
};

void Transform(const SimdFftSetup* s, const float* input, float* output, float* work, int direction)
{
    const size_t workFloats = s->kind == SimdFftReal ? size_t(s->N) : size_t(2 * s->N);
    std::unique_ptr<ScratchBuffer> ownWork;
    alignas(64) float stackWork[4096];
    if (!work) {
        if (workFloats <= 4096) {
            work = stackWork;
        } else {
            ownWork = std::make_unique<ScratchBuffer>(workFloats);
            work = ownWork->data;
        }
    }
    auto out = reinterpret_cast<v4sf*>(output);
    auto wk = reinterpret_cast<v4sf*>(work);
    auto in = reinterpret_cast<const v4sf*>(input);
    const int S = s->stageCount;
    if (s->kind == SimdFftReal) {
        if (direction == SimdFftForward) {
            LaneTransform<false>(s, in, wk, out);
            RealForwardFinish(s, wk, output);
        } else {
            // The last pass must land in the output.
            v4sf* start = (S % 2 == 1) ? wk : out;
            if (start == out && input == output) {
                std::memcpy(work, input, sizeof(float) * s->N);
                RealBackwardStart(s, work, out);
            } else {
                RealBackwardStart(s, input, start);
            }
            LaneTransform<true>(s, start, out, wk);
        }
    } else {
        const int m = s->N / 4;
        if (direction == SimdFftForward) {
            v4sf* start = (S % 2 == 1) ? out : wk;
            Deinterleave(input, start, m);
            LaneTransform<false>(s, start, wk, out);
            ComplexForwardFinish(s, wk, output);
        } else {
            v4sf* start = (S % 2 == 1) ? wk : out;
            if (start == out && input == output) {
                std::memcpy(work, input, sizeof(float) * 2 * s->N);
                ComplexBackwardStart(s, work, out);
            } else {
                ComplexBackwardStart(s, input, start);
            }
            LaneTransform<true>(s, start, out, wk);
            Reinterleave(out, output, m);
        }
    }
}
} // namespace

int SimdFftFactorize(int n, const int* preferred, int* factorsOut)
{
    int count = 0;
    int rest = n;
    for (int p = 0; p < 4 && rest > 1; ++p) {
        const int radix = preferred[p];
        while (rest % radix == 0 && count < 13) {
            factorsOut[count++] = radix;
            rest /= radix;
            if (radix == 2 && count > 1) {
                // FFTPACK applies a lone 2 first.
                std::memmove(factorsOut + 1, factorsOut, sizeof(int) * (count - 1));
                factorsOut[0] = 2;
            }
        }
    }
    return rest == 1 ? count : 0;
}

SimdFftSetup* NewSimdFftSetup(int N, int kind)
{
    if (N < 4 || (kind != SimdFftReal && kind != SimdFftComplex)) {
        return nullptr;
    }
    static const int realOrder[4] = { 4, 2, 3, 5 };
    static const int complexOrder[4] = { 5, 3, 4, 2 };
    const int n = N / 4;
    int factors[13];
    const int count = SimdFftFactorize(n, kind == SimdFftReal ? realOrder : complexOrder, factors);
    if (count == 0 || n * 4 != N) {
        return nullptr;
    }

    auto s = new SimdFftSetup {};
    s->N = N;
    s->kind = kind;
    s->vectorCount = kind == SimdFftReal ? N / 8 : N / 4;
    s->factors[0] = n;
    s->factors[1] = count;
    std::copy(factors, factors + count, s->factors + 2);

    // The real kind transforms pairs of samples as complex values: its lane transform is half as
    // long, one radix 2 shorter than the factor list (or a 4 becomes a 2).
    int radixes[13];
    int radixCount = count;
    std::copy(factors, factors + count, radixes);
    if (kind == SimdFftReal) {
        auto two = std::find(radixes, radixes + radixCount, 2);
        auto four = std::find(radixes, radixes + radixCount, 4);
        if (two != radixes + radixCount) {
            std::copy(two + 1, radixes + radixCount, two);
            --radixCount;
        } else if (four != radixes + radixCount) {
            *four = 2;
        } else {
            delete s;
            return nullptr;
        }
    }
    const int L = kind == SimdFftReal ? N / 8 : N / 4;

    // Sizes of the tables, in floats: per pass Ns * (R - 1) twiddle vector pairs; lane twiddles for
    // every k < L; the real kind's split twiddles for k <= L.
    size_t total = 0;
    int Ns = 1;
    size_t stageOffset[13];
    for (int i = 0; i < radixCount; ++i) {
        stageOffset[i] = total;
        total += size_t(Ns) * (radixes[i] - 1) * 8;
        Ns *= radixes[i];
    }
    const size_t laneOffset = total;
    total += size_t((L + 3) / 4) * 24;
    const size_t splitOffset = total;
    if (kind == SimdFftReal) {
        total += size_t(L + 1) * 8;
    }
    s->twiddle = static_cast<float*>(SimdFftAlignedMalloc(std::max<size_t>(total, 1) * sizeof(float)));
    if (!s->twiddle) {
        delete s;
        return nullptr;
    }
    float* t = s->twiddle;

    s->stageCount = radixCount;
    Ns = 1;
    for (int i = 0; i < radixCount; ++i) {
        const int R = radixes[i];
        s->stageRadix[i] = R;
        float* st = t + stageOffset[i];
        s->stageTwiddle[i] = st;
        for (int k = 0; k < Ns; ++k) {
            for (int r = 1; r < R; ++r) {
                const double a = -2 * Pi * r * k / (double(Ns) * R);
                float* v = st + 8 * (k * (R - 1) + r - 1);
                for (int lane = 0; lane < 4; ++lane) {
                    v[lane] = float(std::cos(a));
                    v[4 + lane] = float(std::sin(a));
                }
            }
        }
        Ns *= R;
    }

    float* lane = t + laneOffset;
    s->laneTwiddle = lane;
    for (int k = 0; k < L; ++k) {
        const int g = k / 4, l = k % 4;
        for (int m = 1; m <= 3; ++m) {
            const double a = -2 * Pi * m * k / N;
            lane[24 * g + 8 * (m - 1) + l] = float(std::cos(a));
            lane[24 * g + 8 * (m - 1) + 4 + l] = float(std::sin(a));
        }
    }

    s->splitTwiddle = nullptr;
    if (kind == SimdFftReal) {
        float* split = t + splitOffset;
        s->splitTwiddle = split;
        for (int k = 0; k <= L; ++k) {
            const double a = -2 * Pi * k / n;
            for (int l = 0; l < 4; ++l) {
                split[8 * k + l] = float(std::cos(a));
                split[8 * k + 4 + l] = float(std::sin(a));
            }
        }
    }
    return s;
}

void DestroySimdFftSetup(SimdFftSetup* setup)
{
    if (!setup) {
        return;
    }
    SimdFftAlignedFree(setup->twiddle);
    delete setup;
}

void SimdFftTransformOrdered(const SimdFftSetup* setup, const float* input, float* output, float* work, int direction)
{
    Transform(setup, input, output, work, direction);
}

// The passes already leave the spectrum in the canonical order, so the internal layout is the canonical one.
void SimdFftTransform(const SimdFftSetup* setup, const float* input, float* output, float* work, int direction)
{
    Transform(setup, input, output, work, direction);
}

void SimdFftReorder(const SimdFftSetup* setup, const float* input, float* output, int)
{
    if (input != output) {
        std::memcpy(output, input, sizeof(float) * (setup->kind == SimdFftReal ? setup->N : 2 * setup->N));
    }
}

namespace {
template<bool Accumulate>
void Convolve(const SimdFftSetup* setup, const float* a, const float* b, float* ab, float scaling)
{
    const int floats = setup->kind == SimdFftReal ? setup->N : 2 * setup->N;
    // The real kind keeps its two real bins (DC and Nyquist) in the first pair: plain products there.
    float dc = 0, nyquist = 0;
    if (setup->kind == SimdFftReal) {
        dc = a[0] * b[0] * scaling;
        nyquist = a[1] * b[1] * scaling;
        if (Accumulate) {
            dc += ab[0];
            nyquist += ab[1];
        }
    }
    const v4sf sc = Splat(scaling);
    for (int i = 0; i < floats; i += 8) {
        v4sf ar, ai, br, bi;
        Uninterleave2(_mm_load_ps(a + i), _mm_load_ps(a + i + 4), ar, ai);
        Uninterleave2(_mm_load_ps(b + i), _mm_load_ps(b + i + 4), br, bi);
        Cplx p = Scale(CMul({ ar, ai }, { br, bi }), sc);
        if (Accumulate) {
            v4sf cr, ci;
            Uninterleave2(_mm_load_ps(ab + i), _mm_load_ps(ab + i + 4), cr, ci);
            p = p + Cplx { cr, ci };
        }
        v4sf lo, hi;
        Interleave2(p.re, p.im, lo, hi);
        _mm_store_ps(ab + i, lo);
        _mm_store_ps(ab + i + 4, hi);
    }
    if (setup->kind == SimdFftReal) {
        ab[0] = dc;
        ab[1] = nyquist;
    }
}
} // namespace

void SimdFftConvolveAccumulate(const SimdFftSetup* setup, const float* a, const float* b, float* ab, float scaling)
{
    Convolve<true>(setup, a, b, ab, scaling);
}

void SimdFftConvolve(const SimdFftSetup* setup, const float* a, const float* b, float* ab, float scaling)
{
    Convolve<false>(setup, a, b, ab, scaling);
}

void* SimdFftAlignedMalloc(size_t bytes)
{
    void* block = std::malloc(bytes + 64);
    if (!block) {
        return nullptr;
    }
    // 1 to 64 bytes in, so there is always room for the block's start just before the result.
    auto aligned = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) + 64) & ~uintptr_t(63));
    std::memcpy(static_cast<char*>(aligned) - sizeof(void*), &block, sizeof(void*));
    return aligned;
}

void SimdFftAlignedFree(void* p)
{
    if (!p) {
        return;
    }
    void* block;
    std::memcpy(&block, static_cast<char*>(p) - sizeof(void*), sizeof(void*));
    std::free(block);
}

int SimdFftSimdSize()
{
    return 4;
}

int SimdFftMinSize(int kind)
{
    switch (kind) {
    case SimdFftReal:
        return 32;
    case SimdFftComplex:
        return 16;
    default:
        return 1;
    }
}

bool SimdFftIsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

unsigned SimdFftNextPowerOfTwo(unsigned n)
{
    unsigned v = n - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

void SimdFftValidate()
{
    alignas(16) float f[16];
    for (int i = 0; i < 16; ++i) {
        f[i] = float(i);
    }
    const v4sf a0 = _mm_load_ps(f), a1 = _mm_load_ps(f + 4), a2 = _mm_load_ps(f + 8), a3 = _mm_load_ps(f + 12);
    alignas(16) float u[4], v[4], w[4], x[4];
    auto print1 = [&](const char* format, v4sf r) {
        _mm_store_ps(u, r);
        std::printf(format, u[0], u[1], u[2], u[3]);
    };
    auto print2 = [&](const char* format, v4sf r, v4sf s) {
        _mm_store_ps(u, r);
        _mm_store_ps(v, s);
        std::printf(format, u[0], u[1], u[2], u[3], v[0], v[1], v[2], v[3]);
    };
    print1("VZERO=[%2g %2g %2g %2g]\n", _mm_setzero_ps());
    print1("VADD(4:7,8:11)=[%2g %2g %2g %2g]\n", Add(a1, a2));
    print1("VMUL(4:7,8:11)=[%2g %2g %2g %2g]\n", Mul(a1, a2));
    print1("VMADD(4:7,8:11,0:3)=[%2g %2g %2g %2g]\n", Madd(a1, a2, a0));
    v4sf p, q;
    Interleave2(a1, a2, p, q);
    print2("INTERLEAVE2(4:7,8:11)=[%2g %2g %2g %2g] [%2g %2g %2g %2g]\n", p, q);
    Uninterleave2(a1, a2, p, q);
    print2("UNINTERLEAVE2(4:7,8:11)=[%2g %2g %2g %2g] [%2g %2g %2g %2g]\n", p, q);
    print1("LD_PS1(15)=[%2g %2g %2g %2g]\n", _mm_load1_ps(f + 15));
    print1("VSWAPHL(4:7,8:11)=[%2g %2g %2g %2g]\n", SwapHL(a1, a2));
    v4sf t0 = a0, t1 = a1, t2 = a2, t3 = a3;
    Transpose4(t0, t1, t2, t3);
    _mm_store_ps(u, t0);
    _mm_store_ps(v, t1);
    _mm_store_ps(w, t2);
    _mm_store_ps(x, t3);
    std::printf("VTRANSPOSE4(0:3,4:7,8:11,12:15)=[%2g %2g %2g %2g] [%2g %2g %2g %2g] [%2g %2g %2g %2g] [%2g %2g %2g "
                "%2g]\n",
        u[0], u[1], u[2], u[3], v[0], v[1], v[2], v[3], w[0], w[1], w[2], w[3], x[0], x[1], x[2], x[3]);
}
