#pragma once

#include <memory>

/*! Second-order IIR section in direct form I. Coefficients and state are double precision,
 samples are float. A new section passes samples unchanged. */
struct Biquad
{
    Biquad();

    void Reset();

    float ProcessSample(float input)
    {
        const double x = input;
        const double y = fNumerCoeffs[B0] * x + fNumerCoeffs[B1] * fPrevIn + fNumerCoeffs[B2] * fPrevPrevIn
            - fDenomCoeffs[A1] * fPrevOut - fDenomCoeffs[A2] * fPrevPrevOut;
        fPrevPrevIn = fPrevIn;
        fPrevIn = x;
        fPrevPrevOut = fPrevOut;
        fPrevOut = y;
        return static_cast<float>(y);
    }

    //! Input and output may be the same buffer; nothing happens for count <= 0
    void Process(const float* input, float* output, int count);

    enum { B0 = 0, B1, B2, NUM_NUMERATOR_COEFFS };
    enum { A1 = 0, A2, NUM_DENOMINATOR_COEFFS };

    double fNumerCoeffs[NUM_NUMERATOR_COEFFS];
    double fDenomCoeffs[NUM_DENOMINATOR_COEFFS];
    double fPrevIn;
    double fPrevPrevIn;
    double fPrevOut;
    double fPrevPrevOut;
};

using BiquadCascade = std::unique_ptr<Biquad[]>;

enum { kLowPass = 0, kHighPass = 1 };

//! Cascades of (order + 1) / 2 sections, designed through the bilinear transform
BiquadCascade DesignButterworth(int order, double nyquist, double cutoff, int type);
//! ripple: pass-band ripple in dB
BiquadCascade DesignChebyshevType1(int order, double nyquist, double cutoff, double ripple, int type);
//! ripple: stop-band attenuation in dB
BiquadCascade DesignChebyshevType2(int order, double nyquist, double cutoff, double ripple, int type);

void ComplexDivide(
    double fNumerRe, double fNumerIm, double fDenomRe, double fDenomIm, double* pfQuotientRe, double* pfQuotientIm);
bool BilinearTransform(double fSX, double fSY, double* pfZX, double* pfZY);
float DistanceSquared2D(double fX1, double fY1, double fX2, double fY2);

//! Chebyshev polynomial of the first kind, orders 1 to 10
double ChebyPoly(int Order, double NormFreq);
