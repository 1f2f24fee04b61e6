#include "MarigoldProject.h"

MarigoldProject::MarigoldProject(CreateToken)
{ }

std::shared_ptr<MarigoldProject> MarigoldProject::Make()
{
    return std::make_shared<MarigoldProject>(CreateToken {});
}
