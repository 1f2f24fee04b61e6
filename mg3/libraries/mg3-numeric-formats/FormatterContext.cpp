#include "FormatterContext.h"

#include "MarigoldProject.h"

FormatterContext FormatterContext::Empty()
{
    return {};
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
