#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "TranslatableString.h"

//! A stored internal name paired with the message shown for it
class EnumValueSymbol
{
public:
    EnumValueSymbol() = default;
    //! An empty internal name keeps an empty message too
    EnumValueSymbol(const wxString& internal, const TranslatableString& msgid);

    const wxString& Internal() const { return mInternal; }
    const TranslatableString& Msgid() const { return mMsgid; }

    bool empty() const { return mInternal.empty(); }

    //! Symbols are identified by what is stored
    friend bool operator==(const EnumValueSymbol& a, const EnumValueSymbol& b) { return a.mInternal == b.mInternal; }

private:
    wxString mInternal;
    TranslatableString mMsgid;
};

using TranslatableStrings = std::vector<TranslatableString>;

//! The choices of one setting, with lazily built columns of messages and internal names
class EnumValueSymbols : public std::vector<EnumValueSymbol>
{
public:
    EnumValueSymbols() = default;
    EnumValueSymbols(std::initializer_list<EnumValueSymbol> symbols);
    explicit EnumValueSymbols(std::vector<EnumValueSymbol> symbols);
    //! Pairs the columns in order; mismatched counts are a programming error and use the shorter
    EnumValueSymbols(const TranslatableStrings& msgids, wxArrayString internals);

    const TranslatableStrings& GetMsgids() const;
    const wxArrayString& GetInternals() const;

private:
    mutable TranslatableStrings mMsgids;
    mutable wxArrayString mInternals;
};
