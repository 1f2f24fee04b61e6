#pragma once

#include "ClientData.h"

#include <memory>

#include <wx/event.h>
#include <wx/string.h>

class MarigoldProject;

using AttachedProjectObjects
    = ClientData::Site<MarigoldProject, ClientData::Base, ClientData::SkipCopy, ClientData::SharedPtr>;

/*! The engine's object for one open project: the host of the objects that modules attach to it,
 with a name, a serial number and a remembered import path. Always owned by a shared pointer, so
 that attachments and contexts can hold weak references to it. Main thread only. */
class MarigoldProject final : public wxEvtHandler,
                              public AttachedProjectObjects,
                              public std::enable_shared_from_this<MarigoldProject>
{
public:
    using AttachedObjects = AttachedProjectObjects;

    static std::shared_ptr<MarigoldProject> Make();

    MarigoldProject(const MarigoldProject&) = delete;
    MarigoldProject& operator=(const MarigoldProject&) = delete;
    ~MarigoldProject() override;

    //! Empty while the project has no permanent file
    const wxString& GetName() const { return mName; }
    void SetName(const wxString& name) { mName = name; }

    //! Of the projects made by this process, counting from 0
    int GetProjectNumber() const { return mNumber; }

    wxString GetFirstImportPath() const { return mFirstImportPath; }
    //! Only the first path is kept
    void SetFirstImportPath(const wxString& path);

    //! Set by the importer for the length of one import into this project
    bool mImporting { false };
    //! For the subsystems that read it
    int mLevel { 0 };

private:
    struct CreateToken
    {
    };

    wxString mName;
    const int mNumber;
    wxString mFirstImportPath;

public:
    explicit MarigoldProject(CreateToken);
};
