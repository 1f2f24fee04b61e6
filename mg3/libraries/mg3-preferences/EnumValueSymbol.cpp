#include "EnumValueSymbol.h"

#include <algorithm>

#include <wx/debug.h>

EnumValueSymbol::EnumValueSymbol(const wxString& internal, const TranslatableString& msgid)
    : mInternal { internal }
    , mMsgid { internal.empty() ? TranslatableString {} : msgid }
{ }

EnumValueSymbols::EnumValueSymbols(std::initializer_list<EnumValueSymbol> symbols)
    : std::vector<EnumValueSymbol>(symbols)
{ }

EnumValueSymbols::EnumValueSymbols(std::vector<EnumValueSymbol> symbols)
    : std::vector<EnumValueSymbol>(std::move(symbols))
{ }

EnumValueSymbols::EnumValueSymbols(const TranslatableStrings& msgids, wxArrayString internals)
    : mInternals { std::move(internals) }
{
    auto size = mInternals.size();
    const auto size2 = msgids.size();
    if (size != size2) {
        wxASSERT(false);
        size = std::min(size, size2);
    }
    reserve(size);
    for (size_t i = 0; i < size; ++i)
        emplace_back(mInternals[i], msgids[i]);
}

const TranslatableStrings& EnumValueSymbols::GetMsgids() const
{
    if (mMsgids.empty()) {
        mMsgids.reserve(size());
        for (const auto& symbol : *this)
            mMsgids.push_back(symbol.Msgid());
    }
    return mMsgids;
}

const wxArrayString& EnumValueSymbols::GetInternals() const
{
    if (mInternals.empty()) {
        mInternals.reserve(size());
        for (const auto& symbol : *this)
            mInternals.push_back(symbol.Internal());
    }
    return mInternals;
}
