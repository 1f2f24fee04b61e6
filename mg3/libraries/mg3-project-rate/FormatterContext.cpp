#include "FormatterContext.h"

#include "MarigoldProject.h"
#include "ProjectRate.h"

FormatterContext FormatterContext::Empty()
{
    return {};
}

FormatterContext FormatterContext::ForSampleRate(double sampleRate)
{
    FormatterContext context;
    context.mSampleRate = sampleRate;
    return context;
}

FormatterContext FormatterContext::ForProject(const MarigoldProject& project)
{
    FormatterContext context;
    context.mProject = project.weak_from_this();
    return context;
}

bool FormatterContext::HasProject() const
{
    return !mProject.expired();
}

std::shared_ptr<const MarigoldProject> FormatterContext::GetProject() const
{
    return mProject.lock();
}

bool FormatterContext::HasSampleRate() const
{
    return HasProject() || mSampleRate.has_value();
}

double FormatterContext::GetSampleRate(double defaultSampleRate) const
{
    if (const auto project = mProject.lock())
        return ProjectRate::Get(*project).GetRate();
    return mSampleRate.value_or(defaultSampleRate);
}
