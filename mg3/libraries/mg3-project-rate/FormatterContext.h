#pragma once

#include <memory>
#include <optional>

class MarigoldProject;

//! What a number format needs of where it is used: a project, held weakly, or a fixed rate
class FormatterContext final
{
public:
    static FormatterContext Empty();
    static FormatterContext ForSampleRate(double sampleRate);
    static FormatterContext ForProject(const MarigoldProject& project);

    bool HasProject() const;
    //! The project, or null when it is gone
    std::shared_ptr<const MarigoldProject> GetProject() const;

    bool HasSampleRate() const;
    //! The project's rate while it exists, else the fixed rate, else the given default
    double GetSampleRate(double defaultSampleRate = 44100.0) const;

private:
    std::weak_ptr<const MarigoldProject> mProject;
    std::optional<double> mSampleRate;
};
