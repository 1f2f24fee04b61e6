#include "Envelope.h"

#include "XMLWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/debug.h>

namespace {

// Values closer than this are equal when deciding whether a point is needed.
constexpr double ValueTolerance = 0.001;
// A damaged document may claim any count; room beyond this grows as points arrive.
constexpr long long MaxReservedPoints = 1024;

double InterpolatePoints(double y1, double y2, double factor, bool logarithmic)
{
    if (logarithmic)
        return std::exp(std::log(y1) * (1.0 - factor) + std::log(y2) * factor);
    return y1 * (1.0 - factor) + y2 * factor;
}

double IntegrateInterpolated(double y1, double y2, double time, bool logarithmic)
{
    if (logarithmic) {
        const double l = std::log(y1 / y2);
        if (std::fabs(l) < 1.0e-5)
            return (y1 + y2) * 0.5 * time;
        return (y1 - y2) / l * time;
    }
    return (y1 + y2) * 0.5 * time;
}

double IntegrateInverseInterpolated(double y1, double y2, double time, bool logarithmic)
{
    const double l = std::log(y1 / y2);
    if (std::fabs(l) < 1.0e-5)
        return 2.0 / (y1 + y2) * time;
    if (logarithmic)
        return (y1 - y2) / (l * y1 * y2) * time;
    return l / (y1 - y2) * time;
}

//! The time within a segment of length `time` at which the integral of the inverse reaches `area`.
double SolveIntegrateInverseInterpolated(double y1, double y2, double time, double area, bool logarithmic)
{
    const double a = area / time;
    double x;
    if (logarithmic) {
        const double l = std::log(y1 / y2);
        if (std::fabs(l) < 1.0e-5)
            x = a * (y1 + y2) * 0.5;
        else {
            const double e = a * y1 * l;
            x = (1.0 + e <= 0.0) ? 1.0 : std::log1p(e) / l;
        }
    } else {
        if (std::fabs(y2 - y1) < 1.0e-5)
            x = a * (y1 + y2) * 0.5;
        else
            x = std::expm1(a * (y2 - y1)) * y1 / (y2 - y1);
    }
    return std::clamp(x, 0.0, 1.0) * time;
}

} // namespace

bool EnvPoint::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag != "controlpoint")
        return false;
    for (const auto& [attr, value] : attrs) {
        if (attr != "t" && attr != "val")
            continue;
        double number = 0.0;
        if (!value.GetDouble(number) || !std::isfinite(number)) {
            // Refused: the envelope drops a point marked so
            mT = std::numeric_limits<double>::quiet_NaN();
            return false;
        }
        (attr == "t" ? mT : mVal) = number;
    }
    return true;
}

XMLTagHandler* EnvPoint::HandleXMLChild(const std::string_view&)
{
    return nullptr;
}

Envelope::Envelope(bool exponential, double minValue, double maxValue, double defaultValue)
    : mDB(exponential)
    , mMinValue(minValue)
    , mMaxValue(maxValue)
    , mDefaultValue(ClampValue(defaultValue))
{ }

Envelope::Envelope(const Envelope& orig)
    : XMLTagHandler(orig)
    , mOffset(orig.mOffset)
    , mTrackLen(orig.mTrackLen)
    , mDB(orig.mDB)
    , mMinValue(orig.mMinValue)
    , mMaxValue(orig.mMaxValue)
    , mDefaultValue(orig.mDefaultValue)
{
    CopyPointsFrom(orig, 0, orig.mEnv.size());
}

Envelope::Envelope(const Envelope& orig, double t0, double t1)
    : XMLTagHandler(orig)
    , mDB(orig.mDB)
    , mMinValue(orig.mMinValue)
    , mMaxValue(orig.mMaxValue)
    , mDefaultValue(orig.mDefaultValue)
{
    mOffset = std::max(t0, orig.mOffset);
    mTrackLen = std::min(t1, orig.mOffset + orig.mTrackLen) - mOffset;
    const auto range1 = orig.EqualRange(t0 - orig.mOffset, 0);
    const auto range2 = orig.EqualRange(t1 - orig.mOffset, 0);
    CopyPointsFrom(orig, range1.first, range2.second);
}

Envelope::~Envelope() = default;

void Envelope::CopyPointsFrom(const Envelope& orig, size_t begin, size_t end)
{
    const size_t len = orig.mEnv.size();
    size_t i = begin;
    // A range starting inside the curve gets the interpolated value at its start.
    if (i > 0)
        AddPointAtEnd(0, orig.GetValue(mOffset));
    for (; i < end; ++i) {
        const auto& point = orig.mEnv[i];
        AddPointAtEnd(point.GetT() + (orig.mOffset - mOffset), point.GetVal());
    }
    if (mTrackLen > 0 && i < len)
        AddPointAtEnd(mTrackLen, orig.GetValue(mOffset + mTrackLen));
}

double Envelope::ClampValue(double value) const
{
    return std::max(mMinValue, std::min(mMaxValue, value));
}

void Envelope::GetPoints(double* bufferWhen, double* bufferValue, size_t bufferLen) const
{
    const size_t n = std::min(bufferLen, mEnv.size());
    for (size_t i = 0; i < n; ++i) {
        bufferWhen[i] = mEnv[i].GetT() - mOffset;
        bufferValue[i] = mEnv[i].GetVal();
    }
}

void Envelope::Flatten(double value)
{
    mEnv.clear();
    mDefaultValue = ClampValue(value);
    ++mVersion;
}

void Envelope::SetRange(double minValue, double maxValue)
{
    mMinValue = minValue;
    mMaxValue = maxValue;
    mDefaultValue = ClampValue(mDefaultValue);
    for (auto& point : mEnv)
        point.SetVal(ClampValue(point.GetVal()));
    ++mVersion;
}

void Envelope::RescaleValues(double minValue, double maxValue)
{
    const double oldMin = mMinValue;
    const double oldMax = mMaxValue;
    mMinValue = minValue;
    mMaxValue = maxValue;
    const auto rescale = [&](double v) {
        const double factor = (v - oldMin) / (oldMax - oldMin);
        return ClampValue(mMinValue + (mMaxValue - mMinValue) * factor);
    };
    mDefaultValue = rescale(mDefaultValue);
    for (auto& point : mEnv)
        point.SetVal(rescale(point.GetVal()));
    ++mVersion;
}

void Envelope::RescaleTimes(double newLength)
{
    if (mTrackLen == 0) {
        for (auto& point : mEnv)
            point.SetT(0);
    } else {
        const double ratio = newLength / mTrackLen;
        for (auto& point : mEnv)
            point.SetT(point.GetT() * ratio);
    }
    mTrackLen = newLength;
    ++mVersion;
}

void Envelope::RescaleTimesBy(double ratio)
{
    for (auto& point : mEnv)
        point.SetT(point.GetT() * ratio);
    if (mTrackLen != std::numeric_limits<double>::max())
        mTrackLen *= ratio;
}

void Envelope::SetTrackLen(double trackLen, double sampleDur)
{
    const auto range = EqualRange(trackLen, sampleDur);
    const bool needPoint = (range.first == range.second && trackLen < mTrackLen);
    double value = 0.0;
    if (needPoint)
        value = GetValueRelative(trackLen);
    mTrackLen = trackLen;
    // Of several points at the new end only the first stays.
    const int newLen = std::min(1 + range.first, range.second);
    mEnv.resize(static_cast<size_t>(newLen));
    ++mVersion;
    if (needPoint)
        AddPointAtEnd(mTrackLen, value);
}

void Envelope::AddPointAtEnd(double t, double value)
{
    mEnv.emplace_back(t, value);
    // Keep only the first and last of a run at one time, so a step stays a step.
    while (mEnv.size() >= 3 && mEnv[mEnv.size() - 3].GetT() == t)
        mEnv.erase(mEnv.end() - 2);
    ++mVersion;
}

int Envelope::InsertOrReplace(double when, double value)
{
    when = std::max(0.0, std::min(mTrackLen, when));
    const auto range = EqualRange(when, 0);
    if (range.first < range.second)
        mEnv[static_cast<size_t>(range.first)].SetVal(ClampValue(value));
    else
        Insert(static_cast<size_t>(range.first), EnvPoint { when, value });
    return range.first;
}

int Envelope::ReassignPoint(double when, double value)
{
    when -= mOffset;
    for (auto& point : mEnv) {
        if (point.GetT() == when) {
            point.SetVal(ClampValue(value));
            ++mVersion;
            return 0;
        }
    }
    return -1;
}

void Envelope::Insert(size_t index, const EnvPoint& point)
{
    mEnv.insert(mEnv.begin() + static_cast<std::ptrdiff_t>(index), point);
    ++mVersion;
}

void Envelope::DeletePoint(size_t index)
{
    mEnv.erase(mEnv.begin() + static_cast<std::ptrdiff_t>(index));
    ++mVersion;
}

std::pair<int, int> Envelope::EqualRange(double when, double sampleDur) const
{
    const double tolerance = sampleDur / 2;
    const auto begin = mEnv.begin();
    const auto end = mEnv.end();
    const auto first = std::lower_bound(
        begin, end, when - tolerance, [](const EnvPoint& point, double t) { return point.GetT() < t; });
    auto after = first;
    while (after != end && after->GetT() <= when + tolerance)
        ++after;
    return { static_cast<int>(first - begin), static_cast<int>(after - begin) };
}

std::pair<int, int> Envelope::ExpandRegion(double t0, double tlen, const double* leftValue, const double* rightValue)
{
    // Both limits at t0 are kept: the left one at t0, the right one at the end of the gap.
    const double value = GetValueRelative(t0);
    const auto range = EqualRange(t0, 0);
    const int atT0 = range.second - range.first;
    const int lo = range.first;
    if (atT0 == 0)
        Insert(static_cast<size_t>(lo), EnvPoint { t0, value });
    for (size_t ii = static_cast<size_t>(lo) + 1; ii < mEnv.size(); ++ii)
        mEnv[ii].SetT(mEnv[ii].GetT() + tlen);
    mTrackLen += tlen;
    int index = lo + 1;
    if (atT0 <= 1)
        Insert(static_cast<size_t>(index), EnvPoint { t0 + tlen, value });
    if (leftValue)
        Insert(static_cast<size_t>(index++), EnvPoint { t0, *leftValue });
    if (rightValue)
        Insert(static_cast<size_t>(index++), EnvPoint { t0 + tlen, *rightValue });
    return { lo + 1, index };
}

void Envelope::InsertSpace(double t0, double tlen)
{
    const auto range = ExpandRegion(t0 - mOffset, tlen, nullptr, nullptr);
    RemoveUnneededPoints(static_cast<size_t>(range.second), true);
    RemoveUnneededPoints(static_cast<size_t>(range.first - 1), false);
}

void Envelope::RemoveUnneededPoints(size_t startAtPoint, bool rightward, bool testNeighbors)
{
    if (startAtPoint >= mEnv.size())
        return;
    const auto isDiscontinuity = [this](size_t index) {
        const auto& point1 = mEnv[index];
        const auto& point2 = mEnv[index + 1];
        return point1.GetT() == point2.GetT() && std::fabs(point1.GetVal() - point2.GetVal()) > ValueTolerance;
    };
    // Takes the point out and puts it back when the curve needed it.
    const auto remove = [this](size_t index, bool leftLimit) {
        const EnvPoint point = mEnv[index];
        DeletePoint(index);
        if (std::fabs(point.GetVal() - GetValueRelative(point.GetT(), leftLimit)) > ValueTolerance) {
            Insert(index, point);
            return false;
        }
        return true;
    };
    const auto formsStep = [&](size_t index) {
        return (index + 1 < mEnv.size() && isDiscontinuity(index)) || (index > 0 && isDiscontinuity(index - 1));
    };

    const bool leftLimit = !rightward && startAtPoint + 1 < mEnv.size() && isDiscontinuity(startAtPoint);
    if (remove(startAtPoint, leftLimit) || !testNeighbors)
        return;

    if (rightward) {
        const size_t index = startAtPoint + 1;
        while (index < mEnv.size() && !formsStep(index) && remove(index, false)) { }
    } else {
        size_t index = startAtPoint;
        while (index > 0) {
            --index;
            if (formsStep(index) || !remove(index, false))
                break;
        }
    }
}

void Envelope::CollapseRegion(double t0, double t1, double sampleDur)
{
    if (t1 <= t0)
        return;
    ++mVersion;
    const double epsilon = sampleDur / 2;
    t0 = std::max(0.0, std::min(mTrackLen, t0 - mOffset));
    t1 = std::max(0.0, std::min(mTrackLen, t1 - mOffset));
    bool leftPoint = true;
    bool rightPoint = true;

    const auto range0 = EqualRange(t0, 0);
    int begin = range0.first;
    if (begin == range0.second) {
        if (t0 > epsilon) {
            InsertOrReplace(t0, GetValueRelative(t0));
            ++begin;
        } else
            leftPoint = false;
    } else
        // The first point at t0 stays
        ++begin;

    const auto range1 = EqualRange(t1, 0);
    int end = range1.second;
    if (range1.first == end) {
        if (mTrackLen - t1 > epsilon)
            // The new point lands at index `end`, the first one kept after the cut.
            InsertOrReplace(t1, GetValueRelative(t1));
        else
            rightPoint = false;
    } else
        // The last point at t1 stays
        --end;

    if (end < begin) {
        if (leftPoint)
            rightPoint = false;
    } else
        mEnv.erase(mEnv.begin() + begin, mEnv.begin() + end);

    for (size_t i = static_cast<size_t>(begin); i < mEnv.size(); ++i) {
        auto& point = mEnv[i];
        if (rightPoint && i == static_cast<size_t>(begin))
            point.SetT(t0);
        else
            point.SetT(point.GetT() - (t1 - t0));
    }
    if (rightPoint)
        RemoveUnneededPoints(static_cast<size_t>(begin), true);
    if (leftPoint && begin > 0)
        RemoveUnneededPoints(static_cast<size_t>(begin - 1), false);
    mTrackLen -= (t1 - t0);
}

void Envelope::Paste(double t0, const Envelope* e, double sampleDur)
{
    const bool wasEmpty = mEnv.empty();
    const size_t otherSize = e->mEnv.size();
    const double otherDur = e->mTrackLen;
    const double otherOffset = e->mOffset;
    const double deltat = otherOffset + otherDur;
    ++mVersion;

    if (otherSize == 0 && wasEmpty && e->mDefaultValue == mDefaultValue) {
        mTrackLen += deltat;
        return;
    }

    t0 = std::max(0.0, std::min(mTrackLen, t0 - mOffset));
    // A step near the paste point is not split: the paste goes at its time.
    const auto near = EqualRange(t0, sampleDur);
    if (near.second - near.first == 2 && mEnv[near.first].GetT() == mEnv[near.first + 1].GetT())
        t0 = mEnv[static_cast<size_t>(near.first)].GetT();

    const double leftValue = e->GetValue(0);
    const double rightValue = e->GetValueRelative(otherDur);
    const auto range = ExpandRegion(t0, deltat, &leftValue, &rightValue);
    // range.first is the left value's index, the right value follows it
    const size_t leftIndex = static_cast<size_t>(range.first);
    size_t insertAt = leftIndex + 1;
    for (size_t i = 0; i < otherSize; ++i) {
        const auto& point = e->mEnv[i];
        const double when = point.GetT();
        if (when == otherDur || (otherOffset == 0 && when == 0))
            continue;
        Insert(insertAt++, EnvPoint { when + t0, point.GetVal() });
    }
    // insertAt is now the right value's index
    RemoveUnneededPoints(insertAt + 1, true);
    RemoveUnneededPoints(insertAt, false, false);
    RemoveUnneededPoints(leftIndex, true, false);
    if (leftIndex > 0)
        RemoveUnneededPoints(leftIndex - 1, false);
    ConsistencyCheck();
}

void Envelope::CapAtEnd(double sampleDur)
{
    const auto range = EqualRange(mTrackLen, sampleDur);
    if (range.first == range.second)
        InsertOrReplace(mTrackLen, GetValueRelative(mTrackLen));
}

bool Envelope::ConsistencyCheck()
{
    bool consistent = true;
    bool disorder;
    do {
        disorder = false;
        for (size_t ii = 0, count = mEnv.size(); ii < count;) {
            const double thisT = mEnv[ii].GetT();
            size_t nextI = ii + 1;
            while (nextI < count && thisT == mEnv[nextI].GetT())
                ++nextI;
            if (nextI < count && mEnv[nextI].GetT() < thisT)
                disorder = true;
            while (nextI - ii > 2) {
                // A point being dragged may rest on a run for a moment
                if (static_cast<int>(ii) == mDragPoint || static_cast<int>(nextI) - 1 == mDragPoint)
                    break;
                consistent = false;
                DeletePoint(nextI - 2);
                if (mDragPoint >= static_cast<int>(nextI) - 2)
                    --mDragPoint;
                --nextI;
                --count;
            }
            ii = nextI;
        }
        if (disorder) {
            ++mVersion;
            consistent = false;
            std::stable_sort(
                mEnv.begin(), mEnv.end(), [](const EnvPoint& a, const EnvPoint& b) { return a.GetT() < b.GetT(); });
        }
    } while (disorder);
    return consistent;
}

void Envelope::SetDragPoint(int dragPoint)
{
    mDragPoint = std::max(-1, std::min(static_cast<int>(mEnv.size()) - 1, dragPoint));
    mDragPointValid = (mDragPoint >= 0);
}

void Envelope::SetDragPointValid(bool valid)
{
    mDragPointValid = (valid && mDragPoint >= 0);
    if (mDragPoint >= 0 && !valid) {
        // The point shows where the curve will be once it is deleted.
        constexpr double big = std::numeric_limits<double>::max();
        const size_t size = mEnv.size();
        auto& point = mEnv[static_cast<size_t>(mDragPoint)];
        if (size <= 1) {
            point.SetT(big);
            point.SetVal(ClampValue(mDefaultValue));
        } else if (static_cast<size_t>(mDragPoint) + 1 == size) {
            point.SetT(big);
            point.SetVal(ClampValue(point.GetVal()));
        } else {
            const auto& neighbor = mEnv[static_cast<size_t>(mDragPoint) + 1];
            point.SetT(neighbor.GetT());
            point.SetVal(ClampValue(neighbor.GetVal()));
        }
    }
    ++mVersion;
}

void Envelope::MoveDragPoint(double newWhen, double value)
{
    SetDragPointValid(true);
    if (!mDragPointValid)
        return;
    const auto index = static_cast<size_t>(mDragPoint);
    double limitLo = 0.0;
    double limitHi = mTrackLen;
    if (index > 0)
        limitLo = std::max(limitLo, mEnv[index - 1].GetT());
    if (index + 1 < mEnv.size())
        limitHi = mEnv[index + 1].GetT();
    auto& point = mEnv[index];
    point.SetT(std::max(limitLo, std::min(limitHi, newWhen)));
    point.SetVal(ClampValue(value));
    ++mVersion;
}

void Envelope::ClearDragPoint()
{
    if (!mDragPointValid && mDragPoint >= 0)
        DeletePoint(static_cast<size_t>(mDragPoint));
    mDragPoint = -1;
    mDragPointValid = false;
}

double Envelope::GetValue(double t, double sampleDur) const
{
    double temp;
    GetValues(&temp, 1, t, sampleDur);
    return temp;
}

void Envelope::GetValues(double* buffer, int len, double t0, double tstep) const
{
    GetValuesRelative(buffer, len, t0 - mOffset, tstep);
}

double Envelope::GetValueRelative(double t, bool leftLimit) const
{
    double temp;
    GetValuesRelative(&temp, 1, t, 0.0, leftLimit);
    return temp;
}

double Envelope::GetInterpolationStartValueAtPoint(int index) const
{
    const double v = mEnv[static_cast<size_t>(index)].GetVal();
    return mDB ? std::log10(v) : v;
}

void Envelope::GetValuesRelative(double* buffer, int bufferLen, double t0, double tstep, bool leftLimit) const
{
    const double epsilon = tstep / 2;
    const int len = static_cast<int>(mEnv.size());

    double t = t0;
    double increment = 0;
    if (len > 1 && t <= mEnv[0].GetT() && mEnv[0].GetT() == mEnv[1].GetT())
        increment = leftLimit ? -epsilon : epsilon;

    double tnext = 0;
    double vstep = 0;
    // Whether buffer[b - 1] lies in the segment that ends at tnext.
    bool inSegment = false;

    for (int b = 0; b < bufferLen; ++b, t += tstep) {
        if (len <= 0) {
            buffer[b] = mDefaultValue;
            continue;
        }
        const double tplus = t + increment;
        if (leftLimit ? tplus <= mEnv[0].GetT() : tplus < mEnv[0].GetT()) {
            buffer[b] = mEnv[0].GetVal();
            inSegment = false;
            continue;
        }
        if (leftLimit ? tplus > mEnv[len - 1].GetT() : tplus >= mEnv[len - 1].GetT()) {
            buffer[b] = mEnv[len - 1].GetVal();
            inSegment = false;
            continue;
        }
        if (inSegment && (leftLimit ? tplus <= tnext : tplus < tnext)) {
            // Stay in the segment without the checks above: it lies between the first and the
            // last point. Times advance exactly as in the outer loop.
            double value = buffer[b - 1];
            for (;;) {
                value = mDB ? value * vstep : value + vstep;
                buffer[b] = value;
                if (b + 1 >= bufferLen)
                    break;
                const double following = t + tstep + increment;
                if (leftLimit ? following > tnext : following >= tnext)
                    break;
                ++b;
                t += tstep;
            }
            continue;
        }

        int lo, hi;
        if (leftLimit)
            BinarySearchForTime_LeftLimit(lo, hi, tplus);
        else
            BinarySearchForTime(lo, hi, tplus);
        // The first point lies before tplus and the last after it, so both hold unless the
        // points are out of order; then stay inside the array.
        wxASSERT(lo >= 0 && hi <= len - 1);
        lo = std::clamp(lo, 0, len - 1);
        hi = std::clamp(hi, 0, len - 1);

        const double tprev = mEnv[lo].GetT();
        tnext = mEnv[hi].GetT();
        if (hi + 1 < len && tnext == mEnv[hi + 1].GetT())
            increment = leftLimit ? -epsilon : epsilon;
        else
            increment = 0;

        const double vprev = GetInterpolationStartValueAtPoint(lo);
        const double vnext = GetInterpolationStartValueAtPoint(hi);
        const double dt = tnext - tprev;
        const double to = t - tprev;
        double v;
        if (dt > 0.0) {
            v = (vprev * (dt - to) + vnext * to) / dt;
            vstep = (vnext - vprev) * tstep / dt;
        } else {
            v = vnext;
            vstep = 0.0;
        }
        if (mDB) {
            v = std::pow(10.0, v);
            vstep = std::pow(10.0, vstep);
        }
        buffer[b] = v;
        inSegment = true;
    }
}

void Envelope::BinarySearchForTime(int& lo, int& hi, double t) const
{
    const int size = static_cast<int>(mEnv.size());
    const auto fits = [&](int guess) {
        return guess >= 0 && guess < size && t >= mEnv[guess].GetT()
            && (guess + 1 == size || t < mEnv[guess + 1].GetT());
    };
    if (fits(mSearchGuess) || fits(++mSearchGuess)) {
        lo = mSearchGuess;
        hi = lo + 1;
        return;
    }
    int Lo = -1;
    int Hi = size;
    while (Hi > Lo + 1) {
        const int mid = (Lo + Hi) / 2;
        if (t < mEnv[mid].GetT())
            Hi = mid;
        else
            Lo = mid;
    }
    wxASSERT(Hi == (Lo + 1));
    mSearchGuess = Lo;
    lo = Lo;
    hi = Hi;
}

void Envelope::BinarySearchForTime_LeftLimit(int& lo, int& hi, double t) const
{
    int Lo = -1;
    int Hi = static_cast<int>(mEnv.size());
    while (Hi > Lo + 1) {
        const int mid = (Lo + Hi) / 2;
        if (t <= mEnv[mid].GetT())
            Hi = mid;
        else
            Lo = mid;
    }
    wxASSERT(Hi == (Lo + 1));
    mSearchGuess = Lo;
    lo = Lo;
    hi = Hi;
}

int Envelope::NumberOfPointsAfter(double t) const
{
    const auto after = std::upper_bound(
        mEnv.begin(), mEnv.end(), t, [](double when, const EnvPoint& point) { return when < point.GetT(); });
    return static_cast<int>(mEnv.end() - after);
}

double Envelope::NextPointAfter(double t) const
{
    const auto after = std::upper_bound(
        mEnv.begin(), mEnv.end(), t, [](double when, const EnvPoint& point) { return when < point.GetT(); });
    return after == mEnv.end() ? t : after->GetT();
}

double Envelope::Average(double t0, double t1) const
{
    if (t0 == t1)
        return GetValue(t0);
    return Integral(t0, t1) / (t1 - t0);
}

double Envelope::AverageOfInverse(double t0, double t1) const
{
    if (t0 == t1)
        return 1.0 / GetValue(t0);
    return IntegralOfInverse(t0, t1) / (t1 - t0);
}

namespace {
//! Shared walk of both integrals; `constant` is the integral at one value, `segment` between two.
template<typename Constant, typename Segment, typename Search>
double IntegrateOver(const std::vector<EnvPoint>& env, double t0, double t1, bool logarithmic, Constant constant,
    Segment segment, Search search)
{
    const size_t count = env.size();
    double total = 0.0;
    double lastT;
    double lastVal;
    size_t i;
    if (t0 < env[0].GetT()) {
        if (t1 <= env[0].GetT())
            return constant(t1 - t0, env[0].GetVal());
        i = 1;
        lastT = env[0].GetT();
        lastVal = env[0].GetVal();
        total += constant(lastT - t0, lastVal);
    } else if (t0 >= env[count - 1].GetT()) {
        return constant(t1 - t0, env[count - 1].GetVal());
    } else {
        int lo, hi;
        search(lo, hi, t0);
        const auto& a = env[static_cast<size_t>(lo)];
        const auto& b = env[static_cast<size_t>(hi)];
        lastVal = InterpolatePoints(a.GetVal(), b.GetVal(), (t0 - a.GetT()) / (b.GetT() - a.GetT()), logarithmic);
        lastT = t0;
        i = static_cast<size_t>(hi);
    }
    for (;;) {
        if (i >= count)
            return total + constant(t1 - lastT, lastVal);
        if (env[i].GetT() >= t1) {
            const auto& a = env[i - 1];
            const auto& b = env[i];
            const double thisVal
                = InterpolatePoints(a.GetVal(), b.GetVal(), (t1 - a.GetT()) / (b.GetT() - a.GetT()), logarithmic);
            return total + segment(lastVal, thisVal, t1 - lastT);
        }
        total += segment(lastVal, env[i].GetVal(), env[i].GetT() - lastT);
        lastT = env[i].GetT();
        lastVal = env[i].GetVal();
        ++i;
    }
}
} // namespace

double Envelope::Integral(double t0, double t1) const
{
    if (t0 == t1)
        return 0.0;
    if (t0 > t1)
        return -Integral(t1, t0);
    t0 -= mOffset;
    t1 -= mOffset;
    if (mEnv.empty())
        return (t1 - t0) * mDefaultValue;
    return IntegrateOver(
        mEnv, t0, t1, mDB, [](double dt, double v) { return dt * v; },
        [this](double y1, double y2, double dt) { return IntegrateInterpolated(y1, y2, dt, mDB); },
        [this](int& lo, int& hi, double t) { BinarySearchForTime(lo, hi, t); });
}

double Envelope::IntegralOfInverse(double t0, double t1) const
{
    if (t0 == t1)
        return 0.0;
    if (t0 > t1)
        return -IntegralOfInverse(t1, t0);
    t0 -= mOffset;
    t1 -= mOffset;
    if (mEnv.empty())
        return (t1 - t0) / mDefaultValue;
    return IntegrateOver(
        mEnv, t0, t1, mDB, [](double dt, double v) { return dt / v; },
        [this](double y1, double y2, double dt) { return IntegrateInverseInterpolated(y1, y2, dt, mDB); },
        [this](int& lo, int& hi, double t) { BinarySearchForTime(lo, hi, t); });
}

double Envelope::SolveIntegralOfInverse(double t0, double area) const
{
    if (area == 0.0)
        return t0;
    const int count = static_cast<int>(mEnv.size());
    if (count == 0)
        return t0 + area * mDefaultValue;

    t0 -= mOffset;
    double lastT;
    double lastVal;
    int i;
    const auto& first = mEnv[0];
    const auto& last = mEnv[static_cast<size_t>(count - 1)];
    if (t0 < first.GetT()) {
        if (area < 0)
            return t0 + area * first.GetVal() + mOffset;
        const double integral = (first.GetT() - t0) / first.GetVal();
        if (integral >= area)
            return t0 + area * first.GetVal() + mOffset;
        area -= integral;
        lastT = first.GetT();
        lastVal = first.GetVal();
        i = 1;
    } else if (t0 >= last.GetT()) {
        if (area > 0)
            return t0 + area * last.GetVal() + mOffset;
        const double integral = (last.GetT() - t0) / last.GetVal();
        if (integral <= area)
            return t0 + area * last.GetVal() + mOffset;
        area -= integral;
        lastT = last.GetT();
        lastVal = last.GetVal();
        i = count - 2;
    } else {
        int lo, hi;
        BinarySearchForTime(lo, hi, t0);
        const auto& a = mEnv[static_cast<size_t>(lo)];
        const auto& b = mEnv[static_cast<size_t>(hi)];
        lastVal = InterpolatePoints(a.GetVal(), b.GetVal(), (t0 - a.GetT()) / (b.GetT() - a.GetT()), mDB);
        lastT = t0;
        i = area < 0 ? lo : hi;
    }

    if (area < 0) {
        for (;; --i) {
            if (i < 0)
                return lastT + area * lastVal + mOffset;
            const double thisT = mEnv[static_cast<size_t>(i)].GetT();
            const double thisVal = mEnv[static_cast<size_t>(i)].GetVal();
            const double integral = IntegrateInverseInterpolated(lastVal, thisVal, thisT - lastT, mDB);
            if (integral <= area)
                return lastT + SolveIntegrateInverseInterpolated(lastVal, thisVal, thisT - lastT, area, mDB) + mOffset;
            area -= integral;
            lastT = thisT;
            lastVal = thisVal;
        }
    }
    for (;; ++i) {
        if (i >= count)
            return lastT + area * lastVal + mOffset;
        const double thisT = mEnv[static_cast<size_t>(i)].GetT();
        const double thisVal = mEnv[static_cast<size_t>(i)].GetVal();
        const double integral = IntegrateInverseInterpolated(lastVal, thisVal, thisT - lastT, mDB);
        if (integral >= area)
            return lastT + SolveIntegrateInverseInterpolated(lastVal, thisVal, thisT - lastT, area, mDB) + mOffset;
        area -= integral;
        lastT = thisT;
        lastVal = thisVal;
    }
}

bool Envelope::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag != "envelope")
        return false;
    long long numPoints = -1;
    for (const auto& [attr, value] : attrs) {
        if (attr == "numpoints")
            value.GetLongLong(numPoints);
    }
    if (numPoints < 0)
        return false;
    mEnv.clear();
    // The count is only a hint: room beyond a modest size is made as points are actually read
    mEnv.reserve(static_cast<size_t>(std::min(numPoints, MaxReservedPoints)));
    return true;
}

void Envelope::DropRefusedPoint()
{
    if (!mEnv.empty() && !std::isfinite(mEnv.back().GetT()))
        mEnv.pop_back();
}

void Envelope::HandleXMLEndTag(const std::string_view& tag)
{
    // A damaged document may list points out of order; evaluation needs them sorted.
    if (tag == "envelope") {
        DropRefusedPoint();
        ConsistencyCheck();
    }
}

XMLTagHandler* Envelope::HandleXMLChild(const std::string_view& tag)
{
    if (tag != "controlpoint")
        return nullptr;
    // The reader is done with the previous point's handler before it asks for the next one.
    DropRefusedPoint();
    mEnv.emplace_back(0.0, 0.0);
    return &mEnv.back();
}

void Envelope::WriteXML(XMLWriter& xmlFile) const
{
    xmlFile.StartTag(wxT("envelope"));
    xmlFile.WriteAttr(wxT("numpoints"), mEnv.size());
    for (const auto& point : mEnv) {
        xmlFile.StartTag(wxT("controlpoint"));
        xmlFile.WriteAttr(wxT("t"), point.GetT(), 12);
        xmlFile.WriteAttr(wxT("val"), point.GetVal(), 12);
        xmlFile.EndTag(wxT("controlpoint"));
    }
    xmlFile.EndTag(wxT("envelope"));
}
