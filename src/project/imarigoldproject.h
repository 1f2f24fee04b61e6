#pragma once

#include <memory>
#include <string>

#include "brio/async/channel.h"

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"
#include "framework/global/types/string.h"
#include "project/types/projecttypes.h"
#include "trackedit/itrackeditproject.h"

namespace mg::project {
// A project open in a window: what the window's modules share of it. Main thread; receivers of its
// notifications on the main thread run inside the operation that sends.
//
// Operations other than close and trackeditProject have neutral bodies so that stand-ins of
// neighbouring modules' tests need not spell them out; the project object overrides them all.
class IMarigoldProject
{
public:
    virtual ~IMarigoldProject() = default;

    // A fresh, never-saved project over a new engine project; code 3001 when none can be made.
    virtual loom::Ret createNew() { return loom::make_ret(loom::Ret::Code::UnknownError); }
    // The path is kept whether or not loading succeeds; a failed load carries the texts shown to
    // the user ("title", "body").
    virtual loom::Ret load(const loom::io::path_t&, bool /*forceMode*/ = false, const std::string& /*format*/ = {})
    {
        return loom::make_ret(loom::Ret::Code::UnknownError);
    }

    // Closes the engine project; called once, when the project leaves its window.
    virtual void close() = 0;
    virtual brio::async::Notification aboutCloseBegin() const { return {}; }
    virtual brio::async::Notification aboutCloseEnd() const { return {}; }

    // Created new (or restored from a never-saved project's autosave) and not saved since.
    virtual bool isNewlyCreated() const { return false; }
    virtual bool isCloudProject() const { return false; }
    virtual brio::async::Notification isCloudProjectChanged() const { return {}; }

    virtual loom::String title() const { return {}; }
    virtual QString displayName() const { return {}; }
    virtual brio::async::Notification projectChanged() const { return {}; }
    virtual loom::io::path_t path() const { return {}; }
    virtual brio::async::Notification pathChanged() const { return {}; }

    virtual NotifiedValue<bool> needSave() const { return {}; }
    virtual loom::Ret canSave() const { return loom::make_ok(); }
    virtual bool needAutoSave() const { return false; }
    virtual void setNeedAutoSave(bool) { }
    virtual bool hasUnsavedChanges() const { return needSave().val; }

    // An empty path means the project's own path for Save, SaveAs and SaveCopy.
    virtual loom::Ret save(const loom::io::path_t& /*path*/ = {}, SaveMode /*mode*/ = SaveMode::Save)
    {
        return loom::make_ret(loom::Ret::Code::UnknownError);
    }

    // Made when the project was created or loaded.
    virtual std::shared_ptr<trackedit::ITrackeditProject> trackeditProject() const = 0;
    // The engine's project object, for the modules that work on it directly; null before createNew or
    // a load.
    virtual void* mg3ProjectPtr() const { return nullptr; }
};

using IMarigoldProjectPtr = std::shared_ptr<IMarigoldProject>;
} // namespace mg::project
