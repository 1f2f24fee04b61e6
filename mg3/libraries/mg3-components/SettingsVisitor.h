#pragma once

#include <type_traits>

#include <wx/string.h>

#include "EnumValueSymbol.h"

class CommandParameters;

//! Visits the parameters of an effect's settings: false writes into settings, true reads const ones
/*!
 Each Define names one parameter with its key, default and range; the default visitor ignores
 them. Optional marks the next parameter as one that may be absent.
 */
template<bool Const>
class SettingsVisitorBase
{
public:
    template<typename T>
    using Ref = std::conditional_t<Const, const T&, T&>;

    SettingsVisitorBase() = default;
    virtual ~SettingsVisitorBase() = default;

    virtual SettingsVisitorBase& Optional(Ref<bool>)
    {
        mpOptional = nullptr;
        return *this;
    }
    virtual SettingsVisitorBase& OptionalOn(Ref<bool> var) { return Optional(var); }
    virtual SettingsVisitorBase& OptionalOff(Ref<bool> var) { return Optional(var); }

    virtual void Define(Ref<bool>, const wchar_t*, bool, bool = false, bool = false, bool = false) { }
    virtual void Define(Ref<size_t>, const wchar_t*, int, int = 0, int = 100000, int = 1) { }
    virtual void Define(Ref<int>, const wchar_t*, int, int = 0, int = 100000, int = 1) { }
    virtual void Define(Ref<float>, const wchar_t*, float, float = 0.0f, float = 100000.0f, float = 1.0f) { }
    virtual void Define(Ref<double>, const wchar_t*, float, float = 0.0f, float = 100000.0f, float = 1.0f) { }
    virtual void Define(Ref<double>, const wchar_t*, double, double = 0.0, double = 100000.0, double = 1.0) { }
    virtual void Define(Ref<wxString>, const wchar_t*, wxString, wxString = {}, wxString = {}, wxString = {}) { }
    virtual void DefineEnum(Ref<int>, const wchar_t*, int, const EnumValueSymbol[], size_t) { }

    //! True unless an optional flag is pending; a pending flag is answered once and then dropped
    bool ShouldSet()
    {
        if (!mpOptional)
            return true;
        const bool result = *mpOptional;
        mpOptional = nullptr;
        return result;
    }

protected:
    wxString mParameter;
    std::conditional_t<Const, const bool*, bool*> mpOptional { nullptr };
    CommandParameters* mpEap { nullptr };
};

using SettingsVisitor = SettingsVisitorBase<false>;
using ConstSettingsVisitor = SettingsVisitorBase<true>;
