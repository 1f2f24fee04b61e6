#pragma once

#include "SampleBlock.h"

class MarigoldProject;
class ProjectSerializer;

//! A part of the program that takes part in opening, loading, saving and closing project files
class ProjectFileIOExtension
{
public:
    //! 1 lets opening and closing go on, 2 lets saving go on
    using Action = int;

    virtual ~ProjectFileIOExtension();
    virtual Action OnProjectOpen(MarigoldProject& project, const void* argument) = 0;
    virtual void OnProjectLoaded(MarigoldProject& project) = 0;
    virtual Action OnProjectSave(MarigoldProject& project, const void* argument) = 0;
    virtual Action OnProjectClose(MarigoldProject& project) = 0;
    virtual void OnProjectSaved(MarigoldProject& project, const ProjectSerializer& serializer) = 0;
    //! A locked block keeps its row when orphan blocks are deleted
    virtual bool IsBlockLocked(const MarigoldProject& project, SampleBlockID blockId) const = 0;
};

/*! The registered extensions, in registration order, told of each event in that order. Registered
 at static initialisation and never removed; broadcasts run on the main thread, or on the thread
 that deletes orphan blocks. */
struct ProjectFileIOExtensions
{
    struct Registration
    {
        explicit Registration(ProjectFileIOExtension& extension);
    };

    //! 0 as soon as one answers 0, else 1
    static ProjectFileIOExtension::Action OnProjectOpen(MarigoldProject& project, const void* argument);
    static void OnProjectLoaded(MarigoldProject& project);
    //! The first answer other than 2, else 2
    static ProjectFileIOExtension::Action OnProjectSave(MarigoldProject& project, const void* argument);
    //! 0 as soon as one answers 0, else 1
    static ProjectFileIOExtension::Action OnProjectClose(MarigoldProject& project);
    static void OnProjectSaved(MarigoldProject& project, const ProjectSerializer& serializer);
    static bool IsBlockLocked(const MarigoldProject& project, SampleBlockID blockId);
};
