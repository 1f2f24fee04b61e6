#include "Registry.h"

#include <algorithm>
#include <set>

#include <wx/debug.h>
#include <wx/log.h>

namespace Registry {

namespace detail {
BaseItem::~BaseItem() = default;
IndirectItemBase::~IndirectItemBase() = default;
ComputedItemBase::~ComputedItemBase() = default;
GroupItemBase::~GroupItemBase() = default;
VisitorBase::~VisitorBase() = default;
void VisitorBase::OnBeginGroup(const GroupItemBase&, const Path&)
{ }
void VisitorBase::OnItem(const SingleItem&, const Path&)
{ }
void VisitorBase::OnEndGroup(const GroupItemBase&, const Path&)
{ }
} // namespace detail

SingleItem::~SingleItem() = default;
PlaceHolder::~PlaceHolder() = default;

namespace {
using namespace detail;

using TemporaryItems = std::vector<BaseItemSharedPtr>;

// One entry of the children of a group being walked.
struct CollectedItem
{
    BaseItem* item;
    // Registered items that belong one level further down, under this entry.
    GroupItemBase* placeholder;
    PositionHint hint;
};

struct PendingItem
{
    BaseItem* item;
    PositionHint hint;
};

const PositionHint& OwnHintOr(const BaseItem* item, const PositionHint& fallback)
{
    return item->orderingHint.type != PositionHint::Unspecified ? item->orderingHint : fallback;
}

// Splits a path at "/", a backslash escaping the next character.
std::vector<Identifier> SplitEscaped(const wxString& text, wxChar separator)
{
    std::vector<Identifier> result;
    if (text.empty())
        return result;
    Identifier current;
    for (auto it = text.begin(); it != text.end(); ++it) {
        if (*it == wxT('\\')) {
            if (++it == text.end())
                break;
            current += *it;
        } else if (*it == separator) {
            result.push_back(current);
            current.clear();
        } else
            current += *it;
    }
    result.push_back(current);
    return result;
}

std::set<wxString>& ReportedPaths()
{
    static std::set<wxString> paths;
    return paths;
}

void BadPath(const TranslatableString& format, const wxString& key, const Identifier& name)
{
    const wxString path = key + wxT("/") + name;
    if (!ReportedPaths().insert(path).second)
        return;
    wxLogDebug(wxT("%s"), format.AddWxStringArg(path).TranslatedWxString());
}

// The stored order of the items of one group.
struct OrderPreference
{
    explicit OrderPreference(const Path& path)
    {
        for (const auto& name : path)
            key += wxT("/") + name;
    }

    void Load()
    {
        if (loaded)
            return;
        if (const auto config = CurrentSettingsStore())
            value = config->ReadWithDefault(key, wxString());
        names = SplitEscaped(value, wxT(','));
        loaded = true;
    }

    wxString key;
    wxString value;
    std::vector<Identifier> names;
    bool loaded { false };
};

struct CollectedItems
{
    std::vector<CollectedItem> items;
    TemporaryItems& temporaries;

    std::vector<CollectedItem>::iterator FindByName(const Identifier& name)
    {
        if (name.empty())
            return items.end();
        return std::find_if(
            items.begin(), items.end(), [&](const CollectedItem& entry) { return entry.item->name == name; });
    }

    GroupItemBase* PlaceholderFor(CollectedItem& entry, const Identifier& name, GroupOrdering ordering)
    {
        if (!entry.placeholder) {
            auto placeholder = std::make_shared<PlaceHolder>(
                name, ordering == GroupOrdering::Firm ? GroupOrdering::Loose : ordering);
            temporaries.push_back(placeholder);
            entry.placeholder = placeholder.get();
        }
        return entry.placeholder;
    }

    static std::unique_ptr<IndirectItemBase> Borrowed(BaseItem* item)
    {
        // The walk's trees outlive the placeholders, so the target is referred to, not owned.
        return std::make_unique<IndirectItemBase>(BaseItemSharedPtr(item, [](BaseItem*) {}));
    }

    void SubordinateSingleItem(CollectedItem& entry, BaseItem* item)
    {
        PlaceholderFor(entry, item->name, GroupOrdering::Loose)->push_back(Borrowed(item));
    }

    void SubordinateMultipleItems(CollectedItem& entry, GroupItemBase& group)
    {
        auto placeholder = PlaceholderFor(entry, group.name, group.GetGroupOrdering());
        for (const auto& child : group)
            placeholder->push_back(Borrowed(child.get()));
    }

    bool MergeIntoExisting(const wxString& key, BaseItem* item)
    {
        const auto found = FindByName(item->name);
        if (found == items.end())
            return false;
        auto existing = found->item;
        auto registeredGroup = dynamic_cast<GroupItemBase*>(item);
        if (auto existingGroup = dynamic_cast<GroupItemBase*>(existing)) {
            if (!registeredGroup)
                SubordinateSingleItem(*found, item);
            else {
                const bool existingFirm = existingGroup->GetGroupOrdering() == GroupOrdering::Firm;
                const bool registeredFirm = registeredGroup->GetGroupOrdering() == GroupOrdering::Firm;
                if (existingFirm && registeredFirm) {
                    BadPath(TranslatableString(
                                "registries", "Plug-in group at %1 was merged with a previously defined group"),
                        key, item->name);
                    SubordinateMultipleItems(*found, *registeredGroup);
                } else if (registeredFirm) {
                    // The firm group takes the place; the loose one's children go under it.
                    found->item = registeredGroup;
                    SubordinateMultipleItems(*found, *existingGroup);
                } else
                    SubordinateMultipleItems(*found, *registeredGroup);
            }
        } else if (registeredGroup) {
            found->item = registeredGroup;
            SubordinateSingleItem(*found, existing);
        } else
            BadPath(TranslatableString(
                        "registries", "Plug-in item at %1 conflicts with a previously defined item and was discarded"),
                key, item->name);
        return true;
    }

    // Places one run of same-named pending items; false when this pass cannot place it.
    bool PlaceSameNamedItems(OrderPreference& preference, const std::vector<PendingItem>& run, int pass,
        size_t endItemCount, bool force, size_t& inserted)
    {
        const auto& first = run.front();
        auto position = items.end();
        if (pass == -1) {
            if (first.item->name.empty())
                return false;
            preference.Load();
            const auto& names = preference.names;
            auto named = std::find(names.begin(), names.end(), first.item->name);
            if (named == names.end())
                return false;
            for (++named; named != names.end(); ++named) {
                if (auto found = FindByName(*named); found != items.end()) {
                    position = found;
                    break;
                }
            }
        } else {
            if (first.hint.type != pass)
                return false;
            bool fallback = false;
            if (first.item->name.empty() || first.hint.type == PositionHint::Unspecified)
                fallback = true;
            else if (first.hint.type == PositionHint::Before || first.hint.type == PositionHint::After) {
                const auto found = FindByName(first.hint.name);
                if (found == items.end())
                    fallback = true;
                else
                    position = first.hint.type == PositionHint::Before ? found : found + 1;
            } else if (first.hint.type == PositionHint::AtBegin)
                position = items.begin();
            if (fallback) {
                if (!force)
                    return false;
                position = items.end() - std::min(endItemCount, items.size());
            }
        }

        items.insert(position, CollectedItem { first.item, nullptr, PositionHint {} });
        ++inserted;
        if (run.size() > 1) {
            const auto& second = run[1];
            if (pass != 0 && second.hint.type != PositionHint::Unspecified && second.hint != first.hint)
                BadPath(TranslatableString("registries", "Plug-in items at %1 specify conflicting placements"),
                    preference.key, first.item->name);
            for (auto it = run.begin() + 1; it != run.end(); ++it)
                MergeIntoExisting(preference.key, it->item);
        }
        return true;
    }
};

void CollectItem(CollectedItems& collection, BaseItem* item, const PositionHint& hint, void* context)
{
    if (!item)
        return;
    if (auto indirect = dynamic_cast<IndirectItemBase*>(item)) {
        if (auto target = indirect->ptr.get())
            CollectItem(collection, target, OwnHintOr(target, hint), context);
        return;
    }
    if (auto computed = dynamic_cast<ComputedItemBase*>(item)) {
        if (auto result = computed->factory(context)) {
            collection.temporaries.push_back(result);
            CollectItem(collection, result.get(), OwnHintOr(result.get(), hint), context);
        }
        return;
    }
    if (auto group = dynamic_cast<GroupItemBase*>(item);
        group && group->GetGroupOrdering() == GroupOrdering::Transparent) {
        const auto& groupHint = OwnHintOr(group, hint);
        for (const auto& child : *group)
            CollectItem(collection, child.get(), OwnHintOr(child.get(), groupHint), context);
        return;
    }
    if (!dynamic_cast<GroupItemBase*>(item))
        wxASSERT(dynamic_cast<SingleItem*>(item));
    collection.items.push_back({ item, nullptr, hint });
}

struct Walk
{
    VisitorBase& visitor;
    void* context;
    TemporaryItems temporaries;
    Path path;
    bool doFlush { false };

    void VisitItem(BaseItem* item, GroupItemBase* toMerge, const PositionHint& hint)
    {
        if (!item)
            return;
        if (auto single = dynamic_cast<SingleItem*>(item)) {
            wxASSERT(!toMerge);
            visitor.OnItem(*single, path);
        } else if (auto group = dynamic_cast<GroupItemBase*>(item)) {
            visitor.OnBeginGroup(*group, path);
            VisitChildren(*group, toMerge, hint);
            visitor.OnEndGroup(*group, path);
        } else
            wxASSERT(false);
    }

    void VisitChildren(GroupItemBase& group, GroupItemBase* toMerge, const PositionHint& hint)
    {
        CollectedItems collection { {}, temporaries };
        for (const auto& child : group)
            CollectItem(collection, child.get(), OwnHintOr(child.get(), PositionHint {}), context);
        path.push_back(group.name);
        if (toMerge)
            Merge(collection, *toMerge, hint);
        for (const auto& entry : collection.items)
            VisitItem(entry.item, entry.placeholder, entry.hint);
        path.pop_back();
    }

    void Merge(CollectedItems& collection, GroupItemBase& toMerge, const PositionHint& hint)
    {
        CollectedItems registered { {}, temporaries };
        for (const auto& child : toMerge)
            CollectItem(registered, child.get(), OwnHintOr(child.get(), hint), context);

        OrderPreference preference { path };
        std::vector<PendingItem> pending;
        for (const auto& entry : registered.items) {
            if (!collection.MergeIntoExisting(preference.key, entry.item))
                pending.push_back({ entry.item, entry.hint });
        }
        // Stable: same-named items with equal hints keep their order of registration.
        std::stable_sort(pending.begin(), pending.end(), [](const PendingItem& a, const PendingItem& b) {
            if (a.item->name != b.item->name)
                return a.item->name > b.item->name;
            if (a.hint.type != b.hint.type)
                return a.hint.type < b.hint.type;
            return a.hint.name < b.hint.name;
        });

        PlacePending(collection, preference, pending);

        if (preference.loaded) {
            wxString order;
            for (const auto& entry : collection.items) {
                if (entry.item->name.empty())
                    continue;
                if (!order.empty())
                    order += wxT(",");
                order += entry.item->name;
            }
            if (order != preference.value) {
                if (const auto config = CurrentSettingsStore()) {
                    config->Write(preference.key, order);
                    doFlush = true;
                }
            }
        }
    }

    static void PlacePending(CollectedItems& collection, OrderPreference& preference, std::vector<PendingItem>& pending)
    {
        int pass = -1;
        bool force = false;
        size_t endItemCount = 0;
        while (!pending.empty()) {
            std::vector<std::pair<size_t, size_t>> runs;
            for (size_t begin = 0; begin < pending.size();) {
                size_t end = begin + 1;
                while (end < pending.size() && pending[end].item->name == pending[begin].item->name)
                    ++end;
                runs.emplace_back(begin, end);
                begin = end;
            }
            if (pass != 1 && pass != 2)
                std::reverse(runs.begin(), runs.end());

            std::vector<bool> placed(pending.size(), false);
            size_t inserted = 0;
            for (const auto& [begin, end] : runs) {
                const std::vector<PendingItem> run(pending.begin() + begin, pending.begin() + end);
                if (collection.PlaceSameNamedItems(preference, run, pass, endItemCount, force, inserted))
                    std::fill(placed.begin() + begin, placed.begin() + end, true);
            }
            std::vector<PendingItem> remaining;
            for (size_t i = 0; i < pending.size(); ++i) {
                if (!placed[i])
                    remaining.push_back(pending[i]);
            }
            pending.swap(remaining);

            if (pass == 3) {
                if (endItemCount == 0)
                    endItemCount = inserted;
                if (force)
                    pass = 4;
                else {
                    force = true;
                    pass = 0;
                }
            } else if (pass == 4)
                break; // everything left was placed by force
            else
                ++pass;
        }
    }
};

struct FunctionVisitor final : VisitorBase
{
    explicit FunctionVisitor(const VisitorFunctions& functions)
        : mFunctions { functions }
    { }
    void OnBeginGroup(const GroupItemBase& group, const Path& path) override
    {
        if (mFunctions.beginGroup)
            mFunctions.beginGroup(group, path);
    }
    void OnItem(const SingleItem& item, const Path& path) override
    {
        if (mFunctions.item)
            mFunctions.item(item, path);
    }
    void OnEndGroup(const GroupItemBase& group, const Path& path) override
    {
        if (mFunctions.endGroup)
            mFunctions.endGroup(group, path);
    }
    const VisitorFunctions& mFunctions;
};
} // namespace

namespace detail {

void InsertRegisteredItem(GroupItemBase& registry, const ItemPlacement& placement, BaseItemPtr item)
{
    const auto components = SplitEscaped(placement.path, wxT('/'));
    GroupItemBase* group = &registry;
    // Children stay sorted by name; equal names keep their order of arrival.
    const auto upperBound = [](GroupItemBase& parent, const Identifier& name) {
        return std::upper_bound(parent.begin(), parent.end(), name,
            [](const Identifier& n, const BaseItemPtr& child) { return n < child->name; });
    };
    auto component = components.begin();
    for (; component != components.end(); ++component) {
        const auto lower = std::lower_bound(group->begin(), group->end(), *component,
            [](const BaseItemPtr& child, const Identifier& n) { return child->name < n; });
        GroupItemBase* next = nullptr;
        for (auto it = lower; it != group->end() && (*it)->name == *component; ++it) {
            if ((next = dynamic_cast<GroupItemBase*>(it->get())))
                break;
        }
        if (!next)
            break;
        group = next;
    }
    for (; component != components.end(); ++component) {
        auto placeholder = std::make_unique<PlaceHolder>(*component, GroupOrdering::Loose);
        auto raw = placeholder.get();
        group->insert(upperBound(*group, *component), std::move(placeholder));
        group = raw;
    }
    item->orderingHint = placement.hint;
    const Identifier name = item->name;
    group->insert(upperBound(*group, name), std::move(item));
}

} // namespace detail

void WalkTree(VisitorBase& visitor, const GroupItemBase* top, const GroupItemBase* registry, void* context)
{
    Walk walk { visitor, context, {}, {} };
    const PositionHint hint = registry ? registry->orderingHint : PositionHint {};
    // The trees are only read; placeholders of the walk refer to their items without owning them.
    walk.VisitItem(const_cast<GroupItemBase*>(top), const_cast<GroupItemBase*>(registry), hint);
    if (walk.doFlush) {
        if (const auto config = CurrentSettingsStore())
            config->Flush();
    }
}

void Visit(const VisitorFunctions& functions, const GroupItemBase* top, const GroupItemBase* registry, void* context)
{
    FunctionVisitor visitor { functions };
    WalkTree(visitor, top, registry, context);
}

OrderingPreferenceInitializer::OrderingPreferenceInitializer(const wxString& root, Pairs pairs)
    : mPairs { std::move(pairs) }
    , mRoot { root }
{
    (*this)();
}

void OrderingPreferenceInitializer::operator()()
{
    const auto config = CurrentSettingsStore();
    if (!config)
        return;
    bool doFlush = false;
    for (const auto& [path, value] : mPairs) {
        const wxString key = wxT("/") + mRoot + path;
        if (config->ReadWithDefault(key, wxString()).empty()) {
            config->Write(key, value);
            doFlush = true;
        }
    }
    if (doFlush)
        config->Flush();
}

} // namespace Registry
