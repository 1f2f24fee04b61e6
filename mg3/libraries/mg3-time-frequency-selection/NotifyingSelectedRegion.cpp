#include "NotifyingSelectedRegion.h"

#include "BasicUI.h"
#include "TranslatableString.h"

#include <algorithm>

#include <wx/weakref.h>

const TranslatableString LoopingMenuLabel("time-frequency-selection", "Enable &Looping");

NotifyingSelectedRegion& NotifyingSelectedRegion::operator=(const SelectedRegion& other)
{
    if (mRegion != other) {
        mRegion = other;
        Notify();
    }
    return *this;
}

bool NotifyingSelectedRegion::SetTimes(double start, double end)
{
    if (mRegion.Start() == start && mRegion.End() == end)
        return false;
    const bool swapped = mRegion.SetTimes(start, end);
    Notify();
    return swapped;
}

bool NotifyingSelectedRegion::SetStart(double t, bool maySwap)
{
    if (mRegion.Start() == t)
        return false;
    const bool swapped = mRegion.SetStart(t, maySwap);
    Notify();
    return swapped;
}

bool NotifyingSelectedRegion::SetEnd(double t, bool maySwap)
{
    if (mRegion.End() == t)
        return false;
    const bool swapped = mRegion.SetEnd(t, maySwap);
    Notify();
    return swapped;
}

bool NotifyingSelectedRegion::SetFrequencies(double low, double high)
{
    if (mRegion.LowFrequency() == low && mRegion.HighFrequency() == high)
        return false;
    const bool swapped = mRegion.SetFrequencies(low, high);
    Notify();
    return swapped;
}

bool NotifyingSelectedRegion::SetLowFrequency(double f, bool maySwap)
{
    if (mRegion.LowFrequency() == f)
        return false;
    const bool swapped = mRegion.SetLowFrequency(f, maySwap);
    Notify();
    return swapped;
}

bool NotifyingSelectedRegion::SetHighFrequency(double f, bool maySwap)
{
    if (mRegion.HighFrequency() == f)
        return false;
    const bool swapped = mRegion.SetHighFrequency(f, maySwap);
    Notify();
    return swapped;
}

void NotifyingSelectedRegion::CollapseToStart()
{
    if (mRegion.End() != mRegion.Start()) {
        mRegion.CollapseToStart();
        Notify();
    }
}

void NotifyingSelectedRegion::CollapseToEnd()
{
    if (mRegion.Start() != mRegion.End()) {
        mRegion.CollapseToEnd();
        Notify();
    }
}

void NotifyingSelectedRegion::Shift(double delta)
{
    if (delta != 0) {
        mRegion.Move(delta);
        Notify();
    }
}

void NotifyingSelectedRegion::Notify(bool delayed)
{
    if (!delayed) {
        Publish({});
        return;
    }
    wxWeakRef<NotifyingSelectedRegion> self(this);
    BasicUI::RunLater([self] {
        if (self)
            self->Publish({});
    });
}

NotifyingSelectedRegion::MutatorList NotifyingSelectedRegion::Mutators(const char* startName, const char* endName)
{
    MutatorList result;
    for (auto& [name, mutator] : SelectedRegion::Mutators(startName, endName)) {
        result.emplace_back(name, [mutator = std::move(mutator)](NotifyingSelectedRegion& region,
                                      const XMLAttributeValueView& value) {
            mutator(region.mRegion, value);
            region.Notify(true);
        });
    }
    return result;
}

namespace {
double OrderedFirst(double first, double second)
{
    return second < 0 ? first : std::min(first, second);
}

double OrderedSecond(double first, double second)
{
    return first < 0 ? second : std::max(first, second);
}

constexpr double Unset = -std::numeric_limits<double>::infinity();
}

double PlayRegion::GetStart() const
{
    return OrderedFirst(mStart, mEnd);
}

double PlayRegion::GetEnd() const
{
    return OrderedSecond(mStart, mEnd);
}

double PlayRegion::GetLastActiveStart() const
{
    return OrderedFirst(mLastActiveStart, mLastActiveEnd);
}

double PlayRegion::GetLastActiveEnd() const
{
    return OrderedSecond(mLastActiveStart, mLastActiveEnd);
}

bool PlayRegion::IsClear() const
{
    return GetStart() == Unset && GetEnd() == Unset;
}

bool PlayRegion::IsLastActiveClear() const
{
    return GetLastActiveStart() == Unset && GetLastActiveEnd() == Unset;
}

void PlayRegion::SetActive(bool active)
{
    if (mActive == active)
        return;
    mActive = active;
    if (mActive && (mStart != mLastActiveStart || mEnd != mLastActiveEnd)) {
        mStart = mLastActiveStart;
        mEnd = mLastActiveEnd;
    }
    Notify();
}

void PlayRegion::SetStart(double start)
{
    if (mStart == start)
        return;
    if (mActive)
        mLastActiveStart = start;
    mStart = start;
    Notify();
}

void PlayRegion::SetEnd(double end)
{
    if (mEnd == end)
        return;
    if (mActive)
        mLastActiveEnd = end;
    mEnd = end;
    Notify();
}

void PlayRegion::SetTimes(double start, double end)
{
    if (mStart == start && mEnd == end)
        return;
    if (mActive) {
        mLastActiveStart = start;
        mLastActiveEnd = end;
    }
    mStart = start;
    mEnd = end;
    Notify();
}

void PlayRegion::SetTimesAndLastActive(double start, double end)
{
    SetTimes(start, end);
    mLastActiveStart = start;
    mLastActiveEnd = end;
}

void PlayRegion::Clear()
{
    SetTimesAndLastActive(Unset, Unset);
}

void PlayRegion::Order()
{
    if (mStart >= 0 && mEnd >= 0 && mStart > mEnd) {
        std::swap(mStart, mEnd);
        if (mActive) {
            mLastActiveStart = mStart;
            mLastActiveEnd = mEnd;
        }
        Notify();
    }
}

void PlayRegion::Notify()
{
    Publish({});
}
