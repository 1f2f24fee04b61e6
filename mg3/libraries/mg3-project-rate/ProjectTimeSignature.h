#pragma once

#include "ClientData.h"
#include "Observer.h"

class MarigoldProject;

//! The complete state after a change.
struct TimeSignatureChangedMessage
{
    double tempo;
    int upper;
    int lower;
};

/*! The project's tempo and time signature. Each change is also written to its preference, so a
 new project starts with the values last set in any project. No range is enforced: a lower
 number of 0 gives an infinite beat duration. Main thread only. */
class ProjectTimeSignature final : public ClientData::Base, public Observer::Publisher<TimeSignatureChangedMessage>
{
public:
    static ProjectTimeSignature& Get(MarigoldProject& project);
    static const ProjectTimeSignature& Get(const MarigoldProject& project);

    ProjectTimeSignature();
    ProjectTimeSignature(const ProjectTimeSignature&) = delete;
    ProjectTimeSignature& operator=(const ProjectTimeSignature&) = delete;

    double GetTempo() const { return mTempo; }
    int GetUpperTimeSignature() const { return mUpperTimeSignature; }
    int GetLowerTimeSignature() const { return mLowerTimeSignature; }

    // Each stores, writes its preference, flushes and publishes, unless the value is unchanged.
    void SetTempo(double tempo);
    void SetUpperTimeSignature(int upper);
    void SetLowerTimeSignature(int lower);

    double GetQuarterDuration() const;
    double GetBeatDuration() const;
    double GetBarDuration() const;

private:
    void PublishSignatureChange();

    double mTempo;
    int mUpperTimeSignature;
    int mLowerTimeSignature;
};
