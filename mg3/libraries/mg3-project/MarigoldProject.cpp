#include "MarigoldProject.h"

namespace {

int NextProjectNumber()
{
    static int counter = 0;
    return counter++;
}

} // namespace

MarigoldProject::MarigoldProject(CreateToken)
    : mNumber { NextProjectNumber() }
{ }

MarigoldProject::~MarigoldProject() = default;

std::shared_ptr<MarigoldProject> MarigoldProject::Make()
{
    return std::make_shared<MarigoldProject>(CreateToken {});
}

void MarigoldProject::SetFirstImportPath(const wxString& path)
{
    if (mFirstImportPath.empty())
        mFirstImportPath = path;
}
