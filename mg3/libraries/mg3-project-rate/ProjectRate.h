#pragma once

#include "ClientData.h"
#include "Observer.h"

class MarigoldProject;

//! The project's sample rate; subscribers hear each new rate. Main thread only.
class ProjectRate final : public ClientData::Base, public Observer::Publisher<double>
{
public:
    //! Made on first use, from the default-rate preference.
    static ProjectRate& Get(MarigoldProject& project);
    static const ProjectRate& Get(const MarigoldProject& project);

    explicit ProjectRate(MarigoldProject& project);
    ProjectRate(const ProjectRate&) = delete;
    ProjectRate& operator=(const ProjectRate&) = delete;

    double GetRate() const { return mRate; }
    //! Publishes when the rate differs; touches no preference.
    void SetRate(double rate);

private:
    double mRate;
};
