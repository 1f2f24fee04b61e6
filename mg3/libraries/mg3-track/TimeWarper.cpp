#include "TimeWarper.h"

#include <algorithm>
#include <cmath>

#include <wx/debug.h>

TimeWarper::~TimeWarper() = default;

double IdentityTimeWarper::Warp(double originalTime) const
{
    return originalTime;
}

double ShiftTimeWarper::Warp(double originalTime) const
{
    return mWarper->Warp(originalTime + mShift);
}

double LinearTimeWarper::Warp(double originalTime) const
{
    return originalTime * mScale + mShift;
}

double PasteTimeWarper::Warp(double originalTime) const
{
    if (originalTime < mOldT1)
        return std::min(originalTime, mNewT1);
    return (mNewT1 + originalTime) - mOldT1;
}

// Each constructor stores its values before checking, so a refused warper still exists and the
// check texts name the stored members.

LinearInputRateTimeWarper::LinearInputRateTimeWarper(double tStart, double tEnd, double rStart, double rEnd)
    : mRateWarper(tStart, rStart, tEnd, rEnd)
    , mRStart(rStart)
    , mTStart(tStart)
    , mScale((tEnd - tStart) / (rEnd - rStart))
{
    wxASSERT(mRStart != 0.0);
    wxASSERT(tStart < tEnd);
}

double LinearInputRateTimeWarper::Warp(double originalTime) const
{
    const double rate = mRateWarper.Warp(originalTime);
    return mTStart + mScale * std::log(rate / mRStart);
}

LinearOutputRateTimeWarper::LinearOutputRateTimeWarper(double tStart, double tEnd, double rStart, double rEnd)
    : mTimeWarper(tStart, 0.0, tEnd, 1.0)
    , mRStart(rStart)
    , mTStart(tStart)
    , mScale(2.0 * (tEnd - tStart) / (rEnd * rEnd - rStart * rStart))
    , mC1(rStart * rStart)
    , mC2(rEnd * rEnd - rStart * rStart)
{
    wxASSERT(rStart != rEnd);
    wxASSERT(rStart > 0.0);
    wxASSERT(rEnd > 0.0);
    wxASSERT(tStart < tEnd);
}

double LinearOutputRateTimeWarper::Warp(double originalTime) const
{
    const double u = mTimeWarper.Warp(originalTime);
    return mTStart + mScale * (std::sqrt(mC1 + u * mC2) - mRStart);
}

LinearInputStretchTimeWarper::LinearInputStretchTimeWarper(double tStart, double tEnd, double rStart, double rEnd)
    : mTimeWarper(tStart, 0.0, tEnd, 1.0)
    , mTStart(tStart)
    , mScale((tEnd - tStart) / rStart)
    , mC1(0.5 * (rStart / rEnd - 1.0))
{
    wxASSERT(rStart > 0.0);
    wxASSERT(rEnd > 0.0);
    wxASSERT(tStart < tEnd);
}

double LinearInputStretchTimeWarper::Warp(double originalTime) const
{
    const double u = mTimeWarper.Warp(originalTime);
    return mTStart + mScale * u * (1.0 + mC1 * u);
}

LinearOutputStretchTimeWarper::LinearOutputStretchTimeWarper(double tStart, double tEnd, double rStart, double rEnd)
    : mTimeWarper(tStart, 0.0, tEnd, 1.0)
    , mTStart(tStart)
    , mScale((tEnd - tStart) / (rStart * std::log(rStart / rEnd)))
    , mC1(rStart / rEnd)
{
    wxASSERT(rStart != rEnd);
    wxASSERT(rStart > 0.0);
    wxASSERT(rEnd > 0.0);
    wxASSERT(tStart < tEnd);
}

double LinearOutputStretchTimeWarper::Warp(double originalTime) const
{
    const double u = mTimeWarper.Warp(originalTime);
    return mTStart + mScale * (std::pow(mC1, u) - 1.0);
}

GeometricInputTimeWarper::GeometricInputTimeWarper(double tStart, double tEnd, double rStart, double rEnd)
    : mTimeWarper(tStart, 0.0, tEnd, 1.0)
    , mTStart(tStart)
    , mScale((tEnd - tStart) / (rStart * std::log(rStart / rEnd)))
    , mRatio(rStart / rEnd)
{
    wxASSERT(rStart != rEnd);
    wxASSERT(rStart > 0.0);
    wxASSERT(rEnd > 0.0);
    wxASSERT(tStart < tEnd);
}

double GeometricInputTimeWarper::Warp(double originalTime) const
{
    const double u = mTimeWarper.Warp(originalTime);
    return mTStart + mScale * (std::pow(mRatio, u) - 1.0);
}

GeometricOutputTimeWarper::GeometricOutputTimeWarper(double tStart, double tEnd, double rStart, double rEnd)
    : mTimeWarper(tStart, 0.0, tEnd, 1.0)
    , mTStart(tStart)
    , mScale((tEnd - tStart) / (rEnd - rStart))
    , mC0((rEnd - rStart) / rStart)
{
    wxASSERT(rStart > 0.0);
    wxASSERT(rEnd > 0.0);
    wxASSERT(tStart < tEnd);
}

double GeometricOutputTimeWarper::Warp(double originalTime) const
{
    const double u = mTimeWarper.Warp(originalTime);
    return mTStart + mScale * std::log1p(u * mC0);
}
