#pragma once

#include <memory>
#include <optional>

class MarigoldProject;

//! Names the project in which a number format is used; it does not keep the project alive
class FormatterContext final
{
public:
    static FormatterContext Empty();
    static FormatterContext ForProject(const MarigoldProject& project);

    bool HasProject() const;
    //! The project, or null when it is gone
    std::shared_ptr<const MarigoldProject> GetProject() const;

private:
    std::weak_ptr<const MarigoldProject> mProject;
    // Only a project is named here; a fixed rate is never given
    std::optional<double> mSampleRate;
};
