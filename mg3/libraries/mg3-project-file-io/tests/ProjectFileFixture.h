#pragma once

#include "FaultyVfs.h"
#include "IniSettings.h"
#include "MarigoldProject.h"
#include "ProjectFileIO.h"
#include "ProjectHistory.h"
#include "RecordingBasicUI.h"
#include "Sqlite3Program.h"
#include "StandardDirs.h"
#include "TempDirectory.h"
#include "TestProjectContent.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

//! Real project files in a temporary folder that is also the folder of unsaved projects
class ProjectFileFixture : public ::testing::Test
{
public:
    ProjectFileFixture()
    {
        settings.Store().Write(StandardDirs::DirectoryPreferencePath(
                                   StandardDirs::DirectoryOperation::Temp, StandardDirs::DirectoryPathKind::None),
            wxString::FromUTF8(tempFolder.Path()));
        TempDirectory::ResetTempDirectoryPath();
        ProjectFileIO::InitializeSQL();
    }

    ~ProjectFileFixture() override
    {
        for (auto& p : projects)
            Close(*p);
        TempDirectory::ResetTempDirectoryPath();
    }

    MarigoldProject& NewProject()
    {
        projects.push_back(MarigoldProject::Make());
        return *projects.back();
    }

    //! A project whose content is loaded from the file; null when the load failed
    MarigoldProject* Open(const std::string& path, bool ignoreAutosave = false)
    {
        auto& project = NewProject();
        auto pending = ProjectFileIO::Get(project).LoadProject(wxString::FromUTF8(path), ignoreAutosave);
        if (!pending)
            return nullptr;
        pending->Commit();
        ProjectHistory::Get(project).StartHistory();
        return &project;
    }

    void Close(MarigoldProject& project)
    {
        auto& io = ProjectFileIO::Get(project);
        io.PrepareShutdown();
        UndoManager::Get(project).ClearAll();
        TestContent::Get(project).blocks.clear();
        io.CloseProject();
        ui.RunPending();
    }

    void Edit(MarigoldProject& project, const std::string& label, const std::vector<float>& samples = {})
    {
        auto& content = TestContent::Get(project);
        content.label = label;
        if (!samples.empty())
            content.blocks.push_back(MakeBlock(project, samples));
        ProjectHistory::Get(project).Push(TranslatableString::Verbatim(QString::fromStdString(label)), {});
    }

    static std::string Bytes(const std::string& path)
    {
        std::ifstream in { path, std::ios::binary };
        return { std::istreambuf_iterator<char> { in }, {} };
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    // Before any connection opens, so that every file goes through it
    testsupport::FaultyVfs vfs;
    testsupport::RecordingBasicUI ui;
    testsupport::InstalledIniSettings settings;
    testsupport::TempFolder tempFolder;
    testsupport::TempFolder folder;
    std::vector<std::shared_ptr<MarigoldProject>> projects;
};
