#include "SelectedRegion.h"

#include "XMLAttributeValueView.h"
#include "XMLWriter.h"

namespace {
constexpr int TimeDigits = 10;
constexpr const char* LowName = "selLow";
constexpr const char* HighName = "selHigh";
}

bool SelectedRegion::SetTimes(double t0, double t1)
{
    mT0 = t0;
    mT1 = t1;
    return EnsureOrdering();
}

bool SelectedRegion::SetStart(double t, bool maySwap)
{
    mT0 = t;
    if (maySwap)
        return EnsureOrdering();
    if (mT1 < mT0)
        mT1 = mT0;
    return false;
}

bool SelectedRegion::SetEnd(double t, bool maySwap)
{
    mT1 = t;
    if (maySwap)
        return EnsureOrdering();
    if (mT1 < mT0)
        mT0 = mT1;
    return false;
}

bool SelectedRegion::EnsureFrequencyOrdering()
{
    if (mF1 < 0)
        mF1 = UndefinedFrequency;
    if (mF0 < 0)
        mF0 = UndefinedFrequency;
    if (mF0 != UndefinedFrequency && mF1 != UndefinedFrequency && mF1 < mF0) {
        std::swap(mF0, mF1);
        return true;
    }
    return false;
}

bool SelectedRegion::SetFrequencies(double f0, double f1)
{
    mF0 = f0;
    mF1 = f1;
    return EnsureFrequencyOrdering();
}

bool SelectedRegion::SetLowFrequency(double f, bool maySwap)
{
    mF0 = f < 0 ? UndefinedFrequency : f;
    if (maySwap)
        return EnsureFrequencyOrdering();
    if (mF1 >= 0 && mF1 < mF0)
        mF1 = mF0;
    return false;
}

bool SelectedRegion::SetHighFrequency(double f, bool maySwap)
{
    mF1 = f < 0 ? UndefinedFrequency : f;
    if (maySwap)
        return EnsureFrequencyOrdering();
    if (mF0 >= 0 && mF1 < mF0)
        mF0 = mF1;
    return false;
}

void SelectedRegion::WriteAttributes(XMLWriter& writer, const char* startName, const char* endName) const
{
    writer.WriteAttr(startName, mT0, TimeDigits);
    writer.WriteAttr(endName, mT1, TimeDigits);
    if (mF0 >= 0)
        writer.WriteAttr(LowName, mF0, TimeDigits);
    if (mF1 >= 0)
        writer.WriteAttr(HighName, mF1, TimeDigits);
}

bool SelectedRegion::ReadAttribute(const std::string_view& attr, const XMLAttributeValueView& value,
    const char* startName, const char* endName)
{
    using Setter = bool (SelectedRegion::*)(double, bool);
    Setter setter = nullptr;
    if (attr == startName)
        setter = &SelectedRegion::SetStart;
    else if (attr == endName)
        setter = &SelectedRegion::SetEnd;
    else if (attr == LowName)
        setter = &SelectedRegion::SetLowFrequency;
    else if (attr == HighName)
        setter = &SelectedRegion::SetHighFrequency;
    else
        return false;

    double number = 0.0;
    if (!value.GetDouble(number))
        return false;
    (this->*setter)(number, false);
    return true;
}

SelectedRegion::MutatorList SelectedRegion::Mutators(const char* startName, const char* endName)
{
    MutatorList result;
    for (const char* name : { startName, endName, LowName, HighName }) {
        result.emplace_back(name, [name, startName, endName](SelectedRegion& region,
                                      const XMLAttributeValueView& value) {
            region.ReadAttribute(name, value, startName, endName);
        });
    }
    return result;
}
