#pragma once

#include "ClientData.h"

#include <memory>

class MarigoldProject;

using AttachedProjectObjects
    = ClientData::Site<MarigoldProject, ClientData::Base, ClientData::SkipCopy, ClientData::SharedPtr>;

/*! The engine's project as far as project attachments need it: the host of the objects that
 modules attach to a project, always owned by a shared pointer so that attachments and contexts
 can hold weak references to it. */
class MarigoldProject final : public AttachedProjectObjects, public std::enable_shared_from_this<MarigoldProject>
{
public:
    using AttachedObjects = AttachedProjectObjects;

    static std::shared_ptr<MarigoldProject> Make();

    MarigoldProject(const MarigoldProject&) = delete;
    MarigoldProject& operator=(const MarigoldProject&) = delete;

private:
    struct CreateToken
    {
    };

public:
    explicit MarigoldProject(CreateToken);
};
