#pragma once

#include <memory>

/*! Maps a time on the unwarped timeline to the warped one. Warpers are immutable once built and
 may be shared between threads; each constructor precomputes its coefficients so one Warp costs
 a few operations. Built against its preconditions a warper reports a failed check and then
 yields meaningless times. */
class TimeWarper
{
public:
    virtual ~TimeWarper();
    virtual double Warp(double originalTime) const = 0;
};

class IdentityTimeWarper final : public TimeWarper
{
public:
    double Warp(double originalTime) const override;
};

class ShiftTimeWarper final : public TimeWarper
{
public:
    ShiftTimeWarper(std::unique_ptr<TimeWarper> warper, double shiftAmount)
        : mWarper(std::move(warper))
        , mShift(shiftAmount)
    { }
    double Warp(double originalTime) const override;

private:
    std::unique_ptr<TimeWarper> mWarper;
    double mShift;
};

//! The straight line through x0 -> y0 and x1 -> y1.
class LinearTimeWarper final : public TimeWarper
{
public:
    LinearTimeWarper(double tBefore0, double tAfter0, double tBefore1, double tAfter1)
        : mScale((tAfter1 - tAfter0) / (tBefore1 - tBefore0))
        , mShift(tAfter0 - mScale * tBefore0)
    { }
    double Warp(double originalTime) const override;

private:
    const double mScale;
    const double mShift;
};

//! A region whose end moves from oldT1 to newT1: earlier times stay but never pass the new end.
class PasteTimeWarper final : public TimeWarper
{
public:
    PasteTimeWarper(double oldT1, double newT1)
        : mOldT1(oldT1)
        , mNewT1(newT1)
    { }
    double Warp(double originalTime) const override;

private:
    const double mOldT1;
    const double mNewT1;
};

// The rate and stretch warpers integrate the reciprocal rate over [tStart, tEnd], where the
// rate goes from rStart to rEnd; times outside the region follow the same formula.

//! The rate is linear in input time.
class LinearInputRateTimeWarper final : public TimeWarper
{
public:
    LinearInputRateTimeWarper(double tStart, double tEnd, double rStart, double rEnd);
    double Warp(double originalTime) const override;

private:
    LinearTimeWarper mRateWarper;
    double mRStart;
    double mTStart;
    double mScale;
};

//! The square of the rate is linear in the position within the region.
class LinearOutputRateTimeWarper final : public TimeWarper
{
public:
    LinearOutputRateTimeWarper(double tStart, double tEnd, double rStart, double rEnd);
    double Warp(double originalTime) const override;

private:
    LinearTimeWarper mTimeWarper;
    double mRStart;
    double mTStart;
    double mScale;
    double mC1;
    double mC2;
};

//! The stretch factor, 1 / rate, is linear in input time.
class LinearInputStretchTimeWarper final : public TimeWarper
{
public:
    LinearInputStretchTimeWarper(double tStart, double tEnd, double rStart, double rEnd);
    double Warp(double originalTime) const override;

private:
    LinearTimeWarper mTimeWarper;
    double mTStart;
    double mScale;
    double mC1;
};

//! The rate is geometric in the position within the region.
class LinearOutputStretchTimeWarper final : public TimeWarper
{
public:
    LinearOutputStretchTimeWarper(double tStart, double tEnd, double rStart, double rEnd);
    double Warp(double originalTime) const override;

private:
    LinearTimeWarper mTimeWarper;
    double mTStart;
    double mScale;
    double mC1;
};

//! The same mapping as LinearOutputStretchTimeWarper.
class GeometricInputTimeWarper final : public TimeWarper
{
public:
    GeometricInputTimeWarper(double tStart, double tEnd, double rStart, double rEnd);
    double Warp(double originalTime) const override;

private:
    LinearTimeWarper mTimeWarper;
    double mTStart;
    double mScale;
    double mRatio;
};

//! The same mapping as LinearInputRateTimeWarper, through log1p.
class GeometricOutputTimeWarper final : public TimeWarper
{
public:
    GeometricOutputTimeWarper(double tStart, double tEnd, double rStart, double rEnd);
    double Warp(double originalTime) const override;

private:
    LinearTimeWarper mTimeWarper;
    double mTStart;
    double mScale;
    double mC0;
};
