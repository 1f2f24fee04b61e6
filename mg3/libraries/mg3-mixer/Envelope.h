#pragma once

#include "XMLTagHandler.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Envelope;
class XMLWriter;

//! One control point; its time is relative to the envelope's offset.
class EnvPoint final : public XMLTagHandler
{
public:
    EnvPoint() = default;
    EnvPoint(double t, double value)
        : mT(t)
        , mVal(value)
    { }

    double GetT() const noexcept { return mT; }
    void SetT(double t) noexcept { mT = t; }
    double GetVal() const noexcept { return mVal; }
    void SetVal(double value) noexcept { mVal = value; }

    //! "controlpoint" with "t" and "val"; a value that is not a finite number refuses the point.
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

private:
    double mT = 0.0;
    double mVal = 0.0;
};

/*! A piecewise curve of values over time between a minimum and a maximum. Between points it is
 interpolated linearly, or for an exponential envelope linearly in the logarithm of the value;
 before the first and after the last point it is constant, and without points it is the default
 value. Points are kept in time order and at most two share a time (a vertical step).

 Operations taking an absolute time subtract the offset first; "relative" ones do not. All
 operations run on one thread at a time; evaluation (GetValues, the integrals) only reads the
 points and a search hint, and allocates nothing. */
class Envelope : public XMLTagHandler
{
public:
    Envelope(bool exponential, double minValue, double maxValue, double defaultValue);
    Envelope(const Envelope& orig);
    //! The part of orig between absolute times t0 and t1, starting at relative time 0.
    Envelope(const Envelope& orig, double t0, double t1);
    Envelope& operator=(const Envelope&) = delete;
    ~Envelope() override;

    bool GetExponential() const { return mDB; }
    void SetExponential(bool exponential) { mDB = exponential; }

    double GetOffset() const { return mOffset; }
    void SetOffset(double newOffset) { mOffset = newOffset; }
    double GetTrackLen() const { return mTrackLen; }

    double GetMinValue() const { return mMinValue; }
    double GetMaxValue() const { return mMaxValue; }
    double GetDefaultValue() const { return mDefaultValue; }
    size_t GetNumberOfPoints() const { return mEnv.size(); }
    const EnvPoint& operator[](size_t index) const { return mEnv[index]; }
    //! Changes whenever the curve does.
    uint64_t GetVersion() const { return mVersion; }

    //! Copies up to bufferLen times (minus the offset) and values.
    void GetPoints(double* bufferWhen, double* bufferValue, size_t bufferLen) const;

    void Flatten(double value);
    //! Clamps the default value and every point into the new range.
    void SetRange(double minValue, double maxValue);
    //! Maps the default value and every point linearly from the old range onto the new one.
    void RescaleValues(double minValue, double maxValue);
    void RescaleTimes(double newLength);
    //! Leaves a track length of the largest finite double as it is.
    void RescaleTimesBy(double ratio);
    //! Drops points beyond the new length, keeping the value at the new end.
    void SetTrackLen(double trackLen, double sampleDur = 0.0);
    //! Appends without an order check; at most two points stay at one time at the end.
    void AddPointAtEnd(double t, double value);
    //! Relative time, clamped into [0, track length]. A point already there gets the value
    //! clamped into the range; a new point keeps the value as given. Answers the point's index.
    int InsertOrReplace(double when, double value);
    //! Absolute time; 0 when a point at exactly that time was changed, else -1.
    int ReassignPoint(double when, double value);
    void Insert(size_t index, const EnvPoint& point);
    void DeletePoint(size_t index);
    //! Indices [first, second) of the points within sampleDur / 2 of the relative time.
    std::pair<int, int> EqualRange(double when, double sampleDur) const;

    //! Opens a gap at an absolute time; the values on both sides stay as they were.
    void InsertSpace(double t0, double tlen);
    //! Removes the part between two absolute times and closes the gap.
    void CollapseRegion(double t0, double t1, double sampleDur);
    //! Opens a gap as long as the other envelope at an absolute time and copies its points in.
    void Paste(double t0, const Envelope* e, double sampleDur);
    //! Adds a point at the track length holding the value there, unless one is within half a sample.
    void CapAtEnd(double sampleDur);
    //! Repairs runs of more than two points at one time and out-of-order points; true when
    //! nothing had to change.
    bool ConsistencyCheck();

    void SetDragPoint(int dragPoint);
    void SetDragPointValid(bool valid);
    bool GetDragPointValid() const { return mDragPointValid; }
    int GetDragPoint() const { return mDragPoint; }
    void MoveDragPoint(double newWhen, double value);
    //! Deletes a dragged point left invalid.
    void ClearDragPoint();

    double GetValue(double t, double sampleDur = 0) const;
    void GetValues(double* buffer, int len, double t0, double tstep) const;
    double GetValueRelative(double t, bool leftLimit = false) const;
    void GetValuesRelative(double* buffer, int len, double t0, double tstep, bool leftLimit = false) const;

    int NumberOfPointsAfter(double t) const;
    double NextPointAfter(double t) const;

    double Integral(double t0, double t1) const;
    double Average(double t0, double t1) const;
    double IntegralOfInverse(double t0, double t1) const;
    double AverageOfInverse(double t0, double t1) const;
    //! The absolute time t with IntegralOfInverse(t0, t) == area.
    double SolveIntegralOfInverse(double t0, double area) const;

    //! lo: the last point at or before t (-1 for none); hi = lo + 1.
    void BinarySearchForTime(int& lo, int& hi, double t) const;
    //! lo: the last point strictly before t.
    void BinarySearchForTime_LeftLimit(int& lo, int& hi, double t) const;

    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    void HandleXMLEndTag(const std::string_view& tag) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;
    void WriteXML(XMLWriter& xmlFile) const;

private:
    double ClampValue(double value) const;
    double GetInterpolationStartValueAtPoint(int index) const;
    void CopyPointsFrom(const Envelope& orig, size_t begin, size_t end);
    //! A point whose tag was refused while reading is not kept
    void DropRefusedPoint();
    //! Opens the gap; answers the indices after the point kept at t0 and of the point at the gap's end.
    std::pair<int, int> ExpandRegion(double t0, double tlen, const double* leftValue, const double* rightValue);
    void RemoveUnneededPoints(size_t startAtPoint, bool rightward, bool testNeighbors = true);

    std::vector<EnvPoint> mEnv;
    double mOffset = 0.0;
    double mTrackLen = 0.0;
    double mTrackEpsilon = 1.0 / 200000.0;
    bool mDB;
    double mMinValue;
    double mMaxValue;
    double mDefaultValue;
    bool mDragPointValid = false;
    int mDragPoint = -1;
    uint64_t mVersion = 0;
    //! The low index of the last search; evaluation usually moves forward a little at a time.
    mutable int mSearchGuess = -2;
};

//! An envelope with the bounds of the range in which it is shown and edited.
class BoundedEnvelope final : public Envelope
{
public:
    using Envelope::Envelope;

    double GetRangeLower() const { return mRangeLower; }
    double GetRangeUpper() const { return mRangeUpper; }
    void SetRangeLower(double lower) { mRangeLower = lower; }
    void SetRangeUpper(double upper) { mRangeUpper = upper; }

private:
    double mRangeLower = 0.0;
    double mRangeUpper = 0.0;
};
