#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "InconsistencyException.h"

/*! A free function over a class hierarchy whose behaviour other libraries override per subclass,
 without the base class knowing them.

 Guarantees:
 - A call tries the overrides newest registration first and runs the first whose type test
   accepts the object; the default for the base type (its `Implementation` specialisation) is
   registered before any override, once per process, so it is always tried last.
 - A call with no accepting entry throws `InconsistencyException`.
 - Registrations happen during static initialisation; calls are not synchronised with them.

 Use:
 \code
 struct MyTag;
 using MyFunction = AttachedVirtualFunction<MyTag, void, Base, int>;
 template<> auto MyFunction::Implementation() -> Function { return [](Base&, int) {}; }
 static MyFunction registerMyFunction;

 // in another library:
 using MyOverride = MyFunction::Override<Derived>;
 template<> template<> auto MyOverride::Implementation() -> Function {
     return [](Base& object, int x) { static_cast<Derived&>(object)... };
 }
 static MyOverride registerMyOverride;
 \endcode */
template<typename Tag, typename Return, typename This, typename... Arguments>
class AttachedVirtualFunction
{
public:
    using Object = This;
    using Function = std::function<Return(Object&, Arguments...)>;
    using TypeCheck = std::function<bool(const Object*)>;

    //! The default for the base type; each instance specialises it
    static Function Implementation();

    //! Registers the default; constructing more than one is harmless
    AttachedVirtualFunction() { RegisterDefault(); }

    //! Runs the newest registered entry that accepts the object
    static Return Call(Object& object, Arguments... arguments)
    {
        const auto& entries = Registry();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->predicate(&object))
                return it->function(object, std::forward<Arguments>(arguments)...);
        }
        THROW_INCONSISTENCY_EXCEPTION;
    }

    //! An override for objects of type Subclass; Overridden names the function it refines
    template<typename Subclass, typename Overridden = AttachedVirtualFunction>
    struct Override : Overridden
    {
        using Object = Subclass;
        using Function = typename AttachedVirtualFunction::Function;

        //! Each override specialises this
        static Function Implementation();

        Override()
        {
            AttachedVirtualFunction::RegisterDefault();
            AttachedVirtualFunction::Register(
                [](const This* object) { return dynamic_cast<const Subclass*>(object) != nullptr; }, Implementation());
        }
    };

private:
    struct Entry
    {
        TypeCheck predicate;
        Function function;
    };

    static std::vector<Entry>& Registry()
    {
        static std::vector<Entry> entries;
        return entries;
    }

    static void Register(TypeCheck predicate, Function function)
    {
        Registry().push_back({ std::move(predicate), std::move(function) });
    }

    static void RegisterDefault()
    {
        static std::once_flag flag;
        std::call_once(flag, [] { Register([](const This*) { return true; }, Implementation()); });
    }
};
