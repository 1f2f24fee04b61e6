#pragma once

#include "Observer.h"
#include "SelectedRegion.h"

#include <limits>

#include <wx/tracker.h>

struct NotifyingSelectedRegionMessage : Observer::Message
{
};

/*! A selected region that tells its subscribers about every change. An operation whose arguments
 equal the stored values changes nothing and publishes nothing. Main thread only. */
class NotifyingSelectedRegion : public Observer::Publisher<NotifyingSelectedRegionMessage>, public wxTrackable
{
public:
    NotifyingSelectedRegion() = default;
    NotifyingSelectedRegion(const NotifyingSelectedRegion&) = delete;
    NotifyingSelectedRegion& operator=(const NotifyingSelectedRegion&) = delete;

    //! Publishes at once when any field differs.
    NotifyingSelectedRegion& operator=(const SelectedRegion& other);

    double Start() const { return mRegion.Start(); }
    double End() const { return mRegion.End(); }
    double Duration() const { return mRegion.Duration(); }
    bool IsPoint() const { return mRegion.IsPoint(); }
    double LowFrequency() const { return mRegion.LowFrequency(); }
    double HighFrequency() const { return mRegion.HighFrequency(); }
    const SelectedRegion& Region() const { return mRegion; }
    operator const SelectedRegion&() const { return mRegion; }

    // Each answers true exactly when it exchanged two fields.
    bool SetTimes(double start, double end);
    bool SetStart(double t, bool maySwap = true);
    bool SetEnd(double t, bool maySwap = true);
    bool SetFrequencies(double low, double high);
    bool SetLowFrequency(double f, bool maySwap = true);
    bool SetHighFrequency(double f, bool maySwap = true);

    void CollapseToStart();
    void CollapseToEnd();
    void Shift(double delta);

    //! With delayed, publishes later on the main thread, and only if this region still exists.
    void Notify(bool delayed = false);

    using Mutator = std::function<void(NotifyingSelectedRegion&, const XMLAttributeValueView&)>;
    using MutatorList = std::vector<std::pair<std::string, Mutator>>;
    //! The attribute readers of SelectedRegion; each posts a delayed notification, accepted or not.
    static MutatorList Mutators(const char* startName, const char* endName);

private:
    SelectedRegion mRegion;
};

class TranslatableString;
//! For menus that switch the play region on and off.
extern const TranslatableString LoopingMenuLabel;

struct PlayRegionMessage : Observer::Message
{
};

/*! The project's play (loop) region. Minus infinity marks an unset time; start and end are
 stored as set and ordered by the readers. Times set while inactive are replaced by the last
 active pair when the region is switched on. */
class PlayRegion : public Observer::Publisher<PlayRegionMessage>
{
public:
    PlayRegion() = default;
    PlayRegion(const PlayRegion&) = delete;
    PlayRegion& operator=(const PlayRegion&) = delete;

    bool IsActive() const { return mActive; }
    void SetActive(bool active);

    double GetStart() const;
    double GetEnd() const;
    double GetLastActiveStart() const;
    double GetLastActiveEnd() const;
    bool IsClear() const;
    bool IsLastActiveClear() const;

    void SetStart(double start);
    void SetEnd(double end);
    void SetTimes(double start, double end);
    //! Sets the last active pair too, whether or not the times changed.
    void SetTimesAndLastActive(double start, double end);
    void Clear();
    //! Exchanges a defined pair given out of order.
    void Order();

    void Notify();

private:
    double mStart = -std::numeric_limits<double>::infinity();
    double mEnd = -std::numeric_limits<double>::infinity();
    double mLastActiveStart = -std::numeric_limits<double>::infinity();
    double mLastActiveEnd = -std::numeric_limits<double>::infinity();
    bool mActive = false;
};
