#pragma once

#include <wx/string.h>

#include "EnumValueSymbol.h"
#include "TranslatableString.h"

using PluginPath = wxString;
//! An internal name with the message shown for it
using ComponentInterfaceSymbol = EnumValueSymbol;
using VendorSymbol = ComponentInterfaceSymbol;
using EffectFamilySymbol = ComponentInterfaceSymbol;

//! The identity of any component: effects, plug-ins and their providers
class ComponentInterface
{
public:
    virtual ~ComponentInterface();

    virtual ::PluginPath PluginPath() const = 0;
    virtual ComponentInterfaceSymbol GetSymbol() const = 0;
    virtual VendorSymbol GetVendor() const = 0;
    virtual wxString GetVersion() const = 0;
    virtual TranslatableString GetDescription() const = 0;

    //! The message of the symbol
    TranslatableString DisplayName() const { return GetSymbol().Msgid(); }
};

//! An effect name as an identifier: trimmed words, each capitalised, joined without blanks
wxString CamelCaseName(const wxString& name);
