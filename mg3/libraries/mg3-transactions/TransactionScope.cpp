#include "TransactionScope.h"
#include <utility>

#include "InconsistencyException.h"
#include "MarigoldException.h"

#include <wx/log.h>

TransactionScopeImpl::~TransactionScopeImpl() = default;

TransactionScope::Factory& TransactionScope::GetFactory()
{
    static Factory factory;
    return factory;
}

TransactionScope::Scope::Scope(Factory factory)
    : mPrevious { std::exchange(GetFactory(), std::move(factory)) }
{ }

TransactionScope::Scope::~Scope()
{
    GetFactory() = std::move(mPrevious);
}

TransactionScope::TransactionScope(MarigoldProject& project, const char* name)
    : mName { wxString::FromUTF8(name) }
{
    if (auto& factory = GetFactory())
        mpImpl = factory(project);
    if (!mpImpl)
        return;
    mInTransaction = mpImpl->Begin(mName);
    if (!mInTransaction)
        throw SimpleMessageBoxException { ExceptionKind::Internal,
            TranslatableString { "transactions", "Database error.  Sorry, but we don\u2019t have more details." },
            TranslatableString { "transactions", "Warning" }, "Error:_Disk_full_or_not_writable" };
}

TransactionScope::~TransactionScope()
{
    if (mpImpl && mInTransaction) {
        if (!mpImpl->Rollback(mName))
            wxLogMessage("Transaction active at scope destruction");
    }
}

bool TransactionScope::Commit()
{
    if (!mpImpl)
        return false;
    if (!mInTransaction) {
        wxLogMessage("No active transaction to commit");
        THROW_INCONSISTENCY_EXCEPTION;
    }
    const bool committed = mpImpl->Commit(mName);
    mInTransaction = !committed;
    return committed;
}
