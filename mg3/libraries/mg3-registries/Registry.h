#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "Composite.h"
#include "Prefs.h"

using Identifier = wxString;

//! Ordered trees of items that independent modules contribute to, merged when visited
namespace Registry {

using Path = std::vector<Identifier>;

//! Where an item wants to go among its siblings
struct PositionHint
{
    enum Type : int {
        Before = 0,
        After = 1,
        AtBegin = 2,
        AtEnd = 3,
        Unspecified = 4,
    };

    PositionHint() = default;
    PositionHint(Type type, const Identifier& name = {})
        : type { type }
        , name { name }
    { }

    bool operator==(const PositionHint& other) const { return type == other.type && name == other.name; }
    bool operator!=(const PositionHint& other) const { return !(*this == other); }

    Type type { Unspecified };
    //! The sibling named by Before and After
    Identifier name;
};

//! Where to register an item: a "/"-separated group path (a backslash escapes) and a hint
struct ItemPlacement
{
    ItemPlacement(const wxString& path = {}, const PositionHint& hint = {})
        : path { path }
        , hint { hint }
    { }
    wxString path;
    PositionHint hint;
};

struct SingleItem;

namespace detail {

enum class GroupOrdering : int {
    //! Not visited itself: its children stand in its place
    Transparent = 0,
    //! Only gathers items
    Loose = 1,
    //! Has an identity of its own
    Firm = 2,
};

struct BaseItem
{
    explicit BaseItem(const Identifier& internalName)
        : name { internalName }
    { }
    virtual ~BaseItem();

    const Identifier name;
    PositionHint orderingHint;
};
using BaseItemPtr = std::unique_ptr<BaseItem>;
using BaseItemSharedPtr = std::shared_ptr<BaseItem>;

//! Stands for its target wherever it is found
struct IndirectItemBase : BaseItem
{
    explicit IndirectItemBase(BaseItemSharedPtr target)
        : BaseItem { wxEmptyString }
        , ptr { std::move(target) }
    { }
    ~IndirectItemBase() override;
    const BaseItemSharedPtr ptr;
};

//! Stands for whatever its factory makes at visit time (possibly nothing)
struct ComputedItemBase : BaseItem
{
    using TypeErasedFactory = std::function<BaseItemSharedPtr(void*)>;
    explicit ComputedItemBase(TypeErasedFactory factory)
        : BaseItem { wxEmptyString }
        , factory { std::move(factory) }
    { }
    ~ComputedItemBase() override;
    const TypeErasedFactory factory;
};

struct GroupItemBase : Composite::Base<BaseItem, BaseItemPtr, const Identifier&>
{
    using Composite::Base<BaseItem, BaseItemPtr, const Identifier&>::Base;
    ~GroupItemBase() override;
    virtual GroupOrdering GetGroupOrdering() const = 0;
};

//! Receives a walk: groups begin and end around their children; path holds the groups above
struct VisitorBase
{
    virtual ~VisitorBase();
    virtual void OnBeginGroup(const GroupItemBase& group, const Path& path);
    virtual void OnItem(const SingleItem& item, const Path& path);
    virtual void OnEndGroup(const GroupItemBase& group, const Path& path);
};

//! Adds an item to a registration tree, making loose groups for missing path components
void InsertRegisteredItem(GroupItemBase& registry, const ItemPlacement& placement, BaseItemPtr item);

} // namespace detail

//! A leaf; registries derive their item types from it
struct SingleItem : detail::BaseItem
{
    using BaseItem::BaseItem;
    ~SingleItem() override;
};

//! A group made by registration and merging
struct PlaceHolder : detail::GroupItemBase
{
    PlaceHolder(const Identifier& name, detail::GroupOrdering ordering, const PositionHint& hint = {})
        : GroupItemBase { name }
        , mOrdering { ordering }
    {
        orderingHint = hint;
    }
    ~PlaceHolder() override;
    detail::GroupOrdering GetGroupOrdering() const override { return mOrdering; }

private:
    const detail::GroupOrdering mOrdering;
};

struct DefaultTraits
{
};

//! The group type of one registry
template<typename Traits = DefaultTraits>
struct GroupItem : Composite::Builder<detail::GroupItemBase, GroupItem<Traits>, const Identifier&>
{
    using Composite::Builder<detail::GroupItemBase, GroupItem<Traits>, const Identifier&>::Builder;
    detail::GroupOrdering GetGroupOrdering() const override { return detail::GroupOrdering::Firm; }
};

//! A group whose children are collected as if they stood in its place
struct TransparentGroupItem : Composite::Builder<detail::GroupItemBase, TransparentGroupItem, const Identifier&>
{
    using Composite::Builder<detail::GroupItemBase, TransparentGroupItem, const Identifier&>::Builder;
    detail::GroupOrdering GetGroupOrdering() const override { return detail::GroupOrdering::Transparent; }
};

//! An item standing for a shared target
inline std::unique_ptr<detail::IndirectItemBase> Indirect(detail::BaseItemSharedPtr target)
{
    return std::make_unique<detail::IndirectItemBase>(std::move(target));
}

//! An item computed at visit time from the walk's context
inline std::unique_ptr<detail::ComputedItemBase> Computed(detail::ComputedItemBase::TypeErasedFactory factory)
{
    return std::make_unique<detail::ComputedItemBase>(std::move(factory));
}

//! Registers an item when constructed; used as a static object by the contributing module
struct RegisteredItem
{
    RegisteredItem(detail::GroupItemBase& registry, detail::BaseItemPtr item, const ItemPlacement& placement = {})
    {
        detail::InsertRegisteredItem(registry, placement, std::move(item));
    }
};

//! Functions called by a walk; any of them may be empty
struct VisitorFunctions
{
    std::function<void(const detail::GroupItemBase&, const Path&)> beginGroup;
    std::function<void(const SingleItem&, const Path&)> item;
    std::function<void(const detail::GroupItemBase&, const Path&)> endGroup;
};

//! Walks top with the registration tree merged in, in the final order; flushes the store when
//! an ordering preference was rewritten
void WalkTree(detail::VisitorBase& visitor, const detail::GroupItemBase* top, const detail::GroupItemBase* registry,
    void* context = nullptr);
void Visit(const VisitorFunctions& functions, const detail::GroupItemBase* top,
    const detail::GroupItemBase* registry = nullptr, void* context = nullptr);

//! Stores each registry's default order as preferences under "/" + root + path, once
class OrderingPreferenceInitializer final : public PreferenceInitializer
{
public:
    using Pair = std::pair<wxString, wxString>;
    using Pairs = std::vector<Pair>;

    OrderingPreferenceInitializer(const wxString& root, Pairs pairs);
    void operator()() override;

private:
    const Pairs mPairs;
    const wxString mRoot;
};

} // namespace Registry
