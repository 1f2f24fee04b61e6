#include "Biquad.h"

#include <wx/debug.h>

#include <cmath>

namespace {
constexpr int MIN_Order = 1;
constexpr int MAX_Order = 10;

// The pre-warping tan(pi * f / 2) runs away near Nyquist
constexpr float MaxNormalizedCutoff = 0.9999f;

double NormalizedCutoff(double cutoff, double nyquist)
{
    const double fNorm = cutoff / nyquist;
    return fNorm >= 0.9999 ? static_cast<double>(MaxNormalizedCutoff) : fNorm;
}

// Maps a low-pass design onto the high-pass one: z <- (beta - z) / (1 - beta z)
void LowToHighPass(double beta, double& zx, double& zy)
{
    double qx, qy;
    ComplexDivide(beta - zx, -zy, 1.0 - beta * zx, -beta * zy, &qx, &qy);
    zx = qx;
    zy = qy;
}

BiquadCascade MakeCascade(int order)
{
    const int count = (order + 1) / 2;
    BiquadCascade cascade { new Biquad[count > 0 ? count : 0] };
    return cascade;
}

void SetPolePair(Biquad& section, double zx, double zy)
{
    section.fDenomCoeffs[Biquad::A1] = -2 * zx;
    section.fDenomCoeffs[Biquad::A2] = zx * zx + zy * zy;
}
} // namespace

Biquad::Biquad()
{
    fNumerCoeffs[B0] = 1;
    fNumerCoeffs[B1] = 0;
    fNumerCoeffs[B2] = 0;
    fDenomCoeffs[A1] = 0;
    fDenomCoeffs[A2] = 0;
    Reset();
}

void Biquad::Reset()
{
    fPrevIn = 0;
    fPrevPrevIn = 0;
    fPrevOut = 0;
    fPrevPrevOut = 0;
}

void Biquad::Process(const float* input, float* output, int count)
{
    if (count <= 0)
        return;
    const double b0 = fNumerCoeffs[B0], b1 = fNumerCoeffs[B1], b2 = fNumerCoeffs[B2];
    const double a1 = fDenomCoeffs[A1], a2 = fDenomCoeffs[A2];
    double x1 = fPrevIn, x2 = fPrevPrevIn, y1 = fPrevOut, y2 = fPrevPrevOut;
    for (int i = 0; i < count; ++i) {
        const double x = input[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        output[i] = static_cast<float>(y);
    }
    fPrevIn = x1;
    fPrevPrevIn = x2;
    fPrevOut = y1;
    fPrevPrevOut = y2;
}

BiquadCascade DesignButterworth(int order, double nyquist, double cutoff, int type)
{
    auto cascade = MakeCascade(order);
    const double fNorm = NormalizedCutoff(cutoff, nyquist);
    const double c = std::tan(M_PI * fNorm / 2);
    const bool lowPass = type == kLowPass;
    double zx, zy;
    double gain;

    auto polePair = [&](int section, double theta) {
        BilinearTransform(c * std::cos(theta), c * std::sin(theta), &zx, &zy);
        Biquad& s = cascade[section];
        s.fNumerCoeffs[Biquad::B0] = 1;
        s.fNumerCoeffs[Biquad::B1] = lowPass ? 2 : -2;
        s.fNumerCoeffs[Biquad::B2] = 1;
        SetPolePair(s, zx, zy);
        gain *= lowPass ? DistanceSquared2D(1, 0, zx, zy) : DistanceSquared2D(-1, 0, zx, zy);
    };

    if (order % 2 == 0) {
        gain = 1;
        for (int k = 0; k < order / 2; ++k)
            polePair(k, M_PI - (k + 0.5) * M_PI / order);
    } else {
        BilinearTransform(-c, 0, &zx, &zy);
        Biquad& first = cascade[0];
        first.fNumerCoeffs[Biquad::B0] = 1;
        first.fNumerCoeffs[Biquad::B1] = lowPass ? 1 : -1;
        first.fNumerCoeffs[Biquad::B2] = 0;
        first.fDenomCoeffs[Biquad::A1] = -zx;
        first.fDenomCoeffs[Biquad::A2] = 0;
        gain = lowPass ? 1 - zx : zx + 1;
        for (int k = 1; k <= order / 2; ++k)
            polePair(k, M_PI - k * M_PI / order);
    }

    // Unity gain at DC for low-pass, at Nyquist for high-pass
    const double scale = gain / std::pow(2.0, order);
    for (double& b : cascade[0].fNumerCoeffs)
        b *= scale;
    return cascade;
}

BiquadCascade DesignChebyshevType1(int order, double nyquist, double cutoff, double ripple, int type)
{
    auto cascade = MakeCascade(order);
    const double fNorm = NormalizedCutoff(cutoff, nyquist);
    const double c = std::tan(M_PI * fNorm / 2);
    const double beta = std::cos(M_PI * fNorm);
    if (ripple < 0.001)
        ripple = 0.001;
    const double eps = std::sqrt(std::pow(10.0, ripple / 10) - 1);
    const double a = std::log(1 / eps + std::sqrt(1 / (eps * eps) + 1)) / order;
    const bool lowPass = type == kLowPass;
    const double zero = lowPass ? -1 : 1;
    double zx, zy;

    for (int k = 0; k < order / 2; ++k) {
        const double theta = (2 * k + 1) * M_PI / (2 * order);
        BilinearTransform(-c * std::sinh(a) * std::sin(theta), c * std::cosh(a) * std::cos(theta), &zx, &zy);
        if (!lowPass)
            LowToHighPass(beta, zx, zy);
        const double g = DistanceSquared2D(-zero, 0, zx, zy) / 4;
        Biquad& s = cascade[k];
        s.fNumerCoeffs[Biquad::B0] = g;
        s.fNumerCoeffs[Biquad::B1] = -2 * zero * g;
        s.fNumerCoeffs[Biquad::B2] = g;
        SetPolePair(s, zx, zy);
    }

    if (order % 2 == 0) {
        // Even orders sit ripple dB down at DC (or at Nyquist for high-pass)
        const double scale = std::pow(10.0, -ripple / 20);
        for (double& b : cascade[0].fNumerCoeffs)
            b *= scale;
    } else {
        BilinearTransform(-c * std::sinh(a), 0, &zx, &zy);
        if (!lowPass)
            LowToHighPass(beta, zx, zy);
        const double g = std::sqrt(DistanceSquared2D(-zero, 0, zx, zy)) / 2;
        Biquad& s = cascade[(order - 1) / 2];
        s.fNumerCoeffs[Biquad::B0] = g;
        s.fNumerCoeffs[Biquad::B1] = -zero * g;
        s.fNumerCoeffs[Biquad::B2] = 0;
        s.fDenomCoeffs[Biquad::A1] = -zx;
        s.fDenomCoeffs[Biquad::A2] = 0;
    }
    return cascade;
}

BiquadCascade DesignChebyshevType2(int order, double nyquist, double cutoff, double ripple, int type)
{
    auto cascade = MakeCascade(order);
    const double fNorm = NormalizedCutoff(cutoff, nyquist);
    const double c = std::tan(M_PI * fNorm / 2);
    const double beta = std::cos(M_PI * fNorm);
    if (ripple < 0.001)
        ripple = 0.001;
    const double eps = std::pow(10.0, -ripple / 20);
    const double a = std::log(1 / eps + std::sqrt(1 / (eps * eps) + 1)) / order;
    const bool lowPass = type == kLowPass;
    const double edge = lowPass ? 1 : -1;
    double sx, sy, zx, zy, z0x, z0y;

    for (int k = 0; k < order / 2; ++k) {
        const double theta = (2 * k + 1) * M_PI / (2 * order);
        ComplexDivide(c, 0, -std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta), &sx, &sy);
        BilinearTransform(sx, sy, &zx, &zy);
        BilinearTransform(0, c / std::cos(theta), &z0x, &z0y);
        if (!lowPass) {
            LowToHighPass(beta, zx, zy);
            LowToHighPass(beta, z0x, z0y);
        }
        const double g = DistanceSquared2D(edge, 0, zx, zy) / DistanceSquared2D(edge, 0, z0x, z0y);
        Biquad& s = cascade[k];
        s.fNumerCoeffs[Biquad::B0] = g;
        s.fNumerCoeffs[Biquad::B1] = -2 * z0x * g;
        s.fNumerCoeffs[Biquad::B2] = (z0x * z0x + z0y * z0y) * g;
        SetPolePair(s, zx, zy);
    }

    if (order % 2 == 1) {
        const int k = (order - 1) / 2;
        const double theta = (2 * k + 1) * M_PI / (2 * order);
        ComplexDivide(c, 0, -std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta), &sx, &sy);
        BilinearTransform(sx, sy, &zx, &zy);
        if (!lowPass)
            LowToHighPass(beta, zx, zy);
        const double zero = -edge;
        const double g = std::sqrt(DistanceSquared2D(edge, 0, zx, zy)) / 2;
        Biquad& s = cascade[k];
        s.fNumerCoeffs[Biquad::B0] = g;
        s.fNumerCoeffs[Biquad::B1] = -zero * g;
        s.fNumerCoeffs[Biquad::B2] = 0;
        s.fDenomCoeffs[Biquad::A1] = -zx;
        s.fDenomCoeffs[Biquad::A2] = 0;
    }
    return cascade;
}

void ComplexDivide(
    double fNumerRe, double fNumerIm, double fDenomRe, double fDenomIm, double* pfQuotientRe, double* pfQuotientIm)
{
    const double fDenom = fDenomRe * fDenomRe + fDenomIm * fDenomIm;
    *pfQuotientRe = (fNumerRe * fDenomRe + fNumerIm * fDenomIm) / fDenom;
    *pfQuotientIm = (fNumerIm * fDenomRe - fNumerRe * fDenomIm) / fDenom;
}

bool BilinearTransform(double fSX, double fSY, double* pfZX, double* pfZY)
{
    const double fDenom = (1 - fSX) * (1 - fSX) + fSY * fSY;
    *pfZX = (1 - fSX * fSX - fSY * fSY) / fDenom;
    *pfZY = 2 * fSY / fDenom;
    return true;
}

float DistanceSquared2D(double fX1, double fY1, double fX2, double fY2)
{
    const double dx = fX1 - fX2;
    const double dy = fY1 - fY2;
    return static_cast<float>(dx * dx + dy * dy);
}

double ChebyPoly(int Order, double NormFreq)
{
    // Power-series coefficients of T1 to T10, lowest power first
    static constexpr double coeffs[MAX_Order][MAX_Order + 1] = {
        { 0, 1 },
        { -1, 0, 2 },
        { 0, -3, 0, 4 },
        { 1, 0, -8, 0, 8 },
        { 0, 5, 0, -20, 0, 16 },
        { -1, 0, 18, 0, -48, 0, 32 },
        { 0, -7, 0, 56, 0, -112, 0, 64 },
        { 1, 0, -32, 0, 160, 0, -256, 0, 128 },
        { 0, 9, 0, -120, 0, 432, 0, -576, 0, 256 },
        { -1, 0, 50, 0, -400, 0, 1120, 0, -1280, 0, 512 },
    };
    wxASSERT(Order >= MIN_Order && Order <= MAX_Order);
    // No row exists for other orders
    if (Order < MIN_Order || Order > MAX_Order)
        return 0;
    double result = 0;
    double power = 1;
    for (int i = 0; i <= Order; ++i) {
        result += coeffs[Order - 1][i] * power;
        power *= NormFreq;
    }
    return result;
}
