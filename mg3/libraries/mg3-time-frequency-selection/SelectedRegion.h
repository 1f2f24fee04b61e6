#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class XMLAttributeValueView;
class XMLWriter;

/*! A time range with an optional frequency range. Every setter keeps start <= end and, when
 both frequencies are defined, low <= high; a frequency is either non-negative or exactly
 UndefinedFrequency. */
class SelectedRegion
{
public:
    static constexpr double UndefinedFrequency = -1.0;

    SelectedRegion() = default;
    //! The times are exchanged when given out of order.
    SelectedRegion(double start, double end)
        : mT0(std::min(start, end))
        , mT1(std::max(start, end))
    { }

    double Start() const { return mT0; }
    double End() const { return mT1; }
    double Duration() const { return mT1 - mT0; }
    bool IsPoint() const { return mT1 <= mT0; }
    double LowFrequency() const { return mF0; }
    double HighFrequency() const { return mF1; }

    bool operator==(const SelectedRegion& other) const
    {
        return mT0 == other.mT0 && mT1 == other.mT1 && mF0 == other.mF0 && mF1 == other.mF1;
    }
    bool operator!=(const SelectedRegion& other) const { return !(*this == other); }

    // Each setter answers true exactly when it exchanged two fields.
    bool SetTimes(double t0, double t1);
    bool SetStart(double t, bool maySwap = true);
    bool SetEnd(double t, bool maySwap = true);
    bool SetFrequencies(double f0, double f1);
    bool SetLowFrequency(double f, bool maySwap = true);
    bool SetHighFrequency(double f, bool maySwap = true);

    void Move(double delta)
    {
        mT0 += delta;
        mT1 += delta;
    }
    void CollapseToStart() { mT1 = mT0; }
    void CollapseToEnd() { mT0 = mT1; }

    //! Start and end under the given names, then "selLow" and "selHigh" when defined.
    void WriteAttributes(XMLWriter& writer, const char* startName, const char* endName) const;
    //! False for another name or a value that is not a number, which then changes nothing.
    bool ReadAttribute(const std::string_view& attr, const XMLAttributeValueView& value,
        const char* startName, const char* endName);

    using Mutator = std::function<void(SelectedRegion&, const XMLAttributeValueView&)>;
    using MutatorList = std::vector<std::pair<std::string, Mutator>>;
    static MutatorList Mutators(const char* startName, const char* endName);

private:
    bool EnsureOrdering()
    {
        if (mT1 < mT0) {
            std::swap(mT0, mT1);
            return true;
        }
        return false;
    }
    bool EnsureFrequencyOrdering();

    double mT0 = 0.0;
    double mT1 = 0.0;
    double mF0 = UndefinedFrequency;
    double mF1 = UndefinedFrequency;
};
