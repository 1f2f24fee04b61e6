#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "InconsistencyException.h"

//! Data that modules attach to engine objects without the object's class knowing them
namespace ClientData {

//! The polymorphic base of plain attachments
struct Base
{
    virtual ~Base() = default;
};

template<typename Object>
using UniquePtr = std::unique_ptr<Object>;

template<typename Object>
using SharedPtr = std::shared_ptr<Object>;

//! A base of attachments that can be copied; Covariant names the family (void: this class)
template<typename Covariant = void, template<typename> class Owner = UniquePtr>
struct Cloneable
{
    using Family = std::conditional_t<std::is_void_v<Covariant>, Cloneable, Covariant>;
    using PointerType = Owner<Family>;

    virtual ~Cloneable() = default;
    //! May answer null: the copy's slot then stays empty and is built afresh on demand
    virtual PointerType Clone() const = 0;
};

enum CopyingPolicy : int {
    //! Copies of the host start without attachments
    SkipCopy = 0,
    //! Copies of the host share the attachment objects
    ShareCopy = 1,
    //! Copies of the host get clones of the attachments
    CloneCopy = 2,
};

enum LockingPolicy : int {
    //! Neither the copied nor the factories are locked
    Unlocked = 0,
};

//! The base of a host: one slot per registered attachment kind, filled on first lookup
template<typename Host, typename Attachment = Base, CopyingPolicy ObjectCopyingPolicy = SkipCopy,
    template<typename> class Pointer = UniquePtr, LockingPolicy ObjectLockingPolicy = Unlocked,
    LockingPolicy RegistryLockingPolicy = Unlocked>
class Site
{
    static_assert(ObjectLockingPolicy == Unlocked && RegistryLockingPolicy == Unlocked,
        "only unlocked sites are used: attachments are looked up from one thread at a time");

public:
    using DataType = Attachment;
    using DataPointer = Pointer<Attachment>;
    using DataFactory = std::function<DataPointer(Host&)>;

    //! Room for every kind registered so far; the objects themselves come on first lookup
    Site() { mSlots.reserve(Factories().size()); }
    ~Site() = default;

    Site(const Site& other)
        : mSlots { CopiedSlots(other) }
    { }

    Site& operator=(const Site& other)
    {
        if (this != &other && ObjectCopyingPolicy != SkipCopy) {
            // Build the complete list first: a throwing clone leaves this host unchanged.
            auto copied = CopiedSlots(other);
            mSlots.swap(copied);
        }
        return *this;
    }

    Site(Site&&) = default;
    Site& operator=(Site&&) = default;

    //! Registers a factory at static initialisation; its index never changes or gets reused
    class RegisteredFactory
    {
    public:
        explicit RegisteredFactory(DataFactory factory)
        {
            auto& factories = Factories();
            mIndex = factories.size();
            factories.push_back(std::move(factory));
            mOwner = true;
        }
        RegisteredFactory(RegisteredFactory&& other) noexcept
            : mOwner { other.mOwner }
            , mIndex { other.mIndex }
        {
            other.mOwner = false;
        }
        RegisteredFactory(const RegisteredFactory&) = delete;
        RegisteredFactory& operator=(const RegisteredFactory&) = delete;
        ~RegisteredFactory()
        {
            auto& factories = Factories();
            if (mOwner && mIndex < factories.size())
                factories[mIndex] = nullptr;
        }

    private:
        friend Site;
        bool mOwner { false };
        size_t mIndex { 0 };
    };
    using FactoryRegistration = RegisteredFactory;

    //! The attachment of the registration, built on first use; throws InconsistencyException when
    //! the factory is gone or answers null (a later lookup tries again)
    template<typename Subclass = Attachment>
    Subclass& Get(const RegisteredFactory& key)
    {
        const size_t index = key.mIndex;
        if (mSlots.size() < index + 1)
            mSlots.resize(index + 1);
        auto& slot = mSlots[index];
        if (!slot) {
            auto& factories = Factories();
            if (index < factories.size() && factories[index])
                slot = factories[index](static_cast<Host&>(*this));
        }
        if (!slot)
            throw InconsistencyException("", "mg3/libraries/mg3-registries/ClientData", __LINE__);
        return static_cast<Subclass&>(*slot);
    }

    //! The attachment of the registration when present; never builds one
    template<typename Subclass = Attachment>
    Subclass* Find(const RegisteredFactory& key)
    {
        const size_t index = key.mIndex;
        if (index >= mSlots.size() || !mSlots[index])
            return nullptr;
        return static_cast<Subclass*>(mSlots[index].get());
    }

    template<typename Subclass = const Attachment>
    Subclass* Find(const RegisteredFactory& key) const
    {
        return const_cast<Site*>(this)->template Find<Subclass>(key);
    }

    //! Puts the object (possibly null) in the registration's slot, releasing the former one
    void Assign(const RegisteredFactory& key, DataPointer replacement)
    {
        const size_t index = key.mIndex;
        if (mSlots.size() < index + 1)
            mSlots.resize(index + 1);
        // Swap first: the old object is destroyed after the slot already holds the new one
        std::swap(mSlots[index], replacement);
    }

    //! Visits the present attachments in slot order
    template<typename Function>
    void ForEach(const Function& function)
    {
        for (auto& slot : mSlots) {
            if (slot)
                function(*slot);
        }
    }

    template<typename Function>
    void ForEach(const Function& function) const
    {
        for (const auto& slot : mSlots) {
            if (slot)
                function(static_cast<const Attachment&>(*slot));
        }
    }

    //! Fills every empty slot whose registration is still in place, in slot order
    void BuildAll()
    {
        auto& factories = Factories();
        if (mSlots.size() < factories.size())
            mSlots.resize(factories.size());
        for (size_t index = 0; index < factories.size(); ++index) {
            if (!mSlots[index] && factories[index])
                mSlots[index] = factories[index](static_cast<Host&>(*this));
        }
    }

    //! Number of slots this host has grown so far
    size_t size() const { return mSlots.size(); }

private:
    static std::vector<DataFactory>& Factories()
    {
        static std::vector<DataFactory> factories;
        return factories;
    }

    static std::vector<DataPointer> CopiedSlots(const Site& other)
    {
        std::vector<DataPointer> copied;
        if constexpr (ObjectCopyingPolicy == ShareCopy)
            copied = other.mSlots;
        else if constexpr (ObjectCopyingPolicy == CloneCopy) {
            copied.reserve(other.mSlots.size());
            for (const auto& slot : other.mSlots)
                copied.push_back(slot ? DataPointer(slot->Clone()) : DataPointer {});
        }
        return copied;
    }

    std::vector<DataPointer> mSlots;
};

} // namespace ClientData
