#pragma once

// What a project holds, as far as the project file tests need it: a label and a list of sample
// blocks, written into the project document as "waveblock" elements, read back through the
// project's sample-block factory, and kept by every undo state as tracks would be.

#include "ClientData.h"
#include "MarigoldProject.h"
#include "SampleBlock.h"
#include "UndoStateExtension.h"

#include <string>
#include <vector>

struct TestContent final : ClientData::Base
{
    static TestContent& Get(MarigoldProject& project);

    std::string label;
    std::vector<SampleBlockPtr> blocks;
    //! Set while a document is being read
    bool reading { false };
};

//! The content as plain values, for comparing a project with a model
struct FlatContent
{
    std::string label;
    std::vector<std::vector<float>> blocks;
    bool operator==(const FlatContent&) const = default;
};

FlatContent Flatten(MarigoldProject& project);
//! A block of the project's factory with these samples
SampleBlockPtr MakeBlock(MarigoldProject& project, const std::vector<float>& samples);
