#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

class MarigoldProject;

//! What a transaction does in the storage of a project; installed by the storage code
class TransactionScopeImpl
{
public:
    virtual ~TransactionScopeImpl();
    virtual bool Begin(const wxString& name) = 0;
    virtual bool Commit(const wxString& name) = 0;
    virtual bool Rollback(const wxString& name) = 0;
};

/*! A named transaction of a project: committed explicitly, or undone when the scope ends.
 Scopes nest. Without storage (no factory, or the project has no open file) a scope is inert and
 Commit answers false. Used on the thread that makes the change. */
class TransactionScope
{
public:
    using Factory = std::function<std::unique_ptr<TransactionScopeImpl>(MarigoldProject&)>;

    //! The process-wide hook; set once at start-up, before any scope exists
    static Factory& GetFactory();

    //! Restores the previous factory when it ends
    class Scope
    {
    public:
        explicit Scope(Factory factory);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Factory mPrevious;
    };

    //! Throws SimpleMessageBoxException when the transaction cannot begin
    TransactionScope(MarigoldProject& project, const char* name);
    //! Rolls back a transaction still open; never throws
    ~TransactionScope();

    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    //! True when committed; a failed commit leaves the transaction open for the rollback.
    //! A second commit after success is an internal error.
    bool Commit();

private:
    std::unique_ptr<TransactionScopeImpl> mpImpl;
    bool mInTransaction { false };
    wxString mName;
};
