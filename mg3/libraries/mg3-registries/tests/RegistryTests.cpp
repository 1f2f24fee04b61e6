#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/log.h>

#include "IniSettings.h"
#include "Registry.h"
#include "WxPrinters.h"

using namespace Registry;
using detail::GroupItemBase;
using detail::GroupOrdering;

namespace {
struct Leaf final : SingleItem
{
    using SingleItem::SingleItem;
};

using Group = GroupItem<>;

std::unique_ptr<Leaf> L(const char* name)
{
    return std::make_unique<Leaf>(name);
}

template<typename... Children>
std::unique_ptr<Group> G(const char* name, Children&&... children)
{
    return std::make_unique<Group>(name, std::forward<Children>(children)...);
}

std::string Joined(const Path& path)
{
    std::string result;
    for (const auto& name : path)
        result += "/" + name.utf8_string();
    return result;
}

// Records the walk as lines like "item X at /Top/A".
std::vector<std::string> Walked(const GroupItemBase& top, const GroupItemBase* registry, void* context = nullptr)
{
    std::vector<std::string> lines;
    VisitorFunctions functions;
    functions.beginGroup = [&](const GroupItemBase& group, const Path& path) {
        lines.push_back("begin " + group.name.utf8_string() + " at " + Joined(path));
    };
    functions.item = [&](const SingleItem& item, const Path& path) {
        lines.push_back("item " + item.name.utf8_string() + " at " + Joined(path));
    };
    functions.endGroup = [&](const GroupItemBase& group, const Path& path) {
        lines.push_back("end " + group.name.utf8_string() + " at " + Joined(path));
    };
    Visit(functions, &top, registry, context);
    return lines;
}

// Only the names of the single items, in walk order.
std::vector<std::string> Items(const GroupItemBase& top, const GroupItemBase* registry)
{
    std::vector<std::string> names;
    VisitorFunctions functions;
    functions.item = [&](const SingleItem& item, const Path&) { names.push_back(item.name.utf8_string()); };
    Visit(functions, &top, registry);
    return names;
}

std::vector<std::string> ChildNames(const GroupItemBase& group)
{
    std::vector<std::string> names;
    for (const auto& child : group)
        names.push_back(child->name.utf8_string());
    return names;
}

// Keeps the debug records that the walk logs about conflicts.
class LogRecorder final : public wxLog
{
public:
    LogRecorder() { mPrevious = wxLog::SetActiveTarget(this); }
    ~LogRecorder() override { wxLog::SetActiveTarget(mPrevious); }
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        messages.push_back(message.utf8_string());
    }

private:
    wxLog* mPrevious;
};
} // namespace

TEST(RegistryRegistration, MissingPathComponentsBecomeLooseGroups)
{
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, { "A/B", { PositionHint::AtEnd } }, L("X"));
    ASSERT_EQ(ChildNames(registry), std::vector<std::string> { "A" });
    auto a = dynamic_cast<GroupItemBase*>(registry.begin()->get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetGroupOrdering(), GroupOrdering::Loose);
    auto b = dynamic_cast<GroupItemBase*>(a->begin()->get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "B");
    EXPECT_EQ(b->GetGroupOrdering(), GroupOrdering::Loose);
    ASSERT_EQ(ChildNames(*b), std::vector<std::string> { "X" });
    EXPECT_EQ((*b->begin())->orderingHint, PositionHint(PositionHint::AtEnd));

    detail::InsertRegisteredItem(registry, { "A\\/B" }, L("Escaped"));
    EXPECT_EQ(ChildNames(registry), (std::vector<std::string> { "A", "A/B" })) << "a backslash escapes the separator";
}

TEST(RegistryRegistration, SameNamesKeepTheirOrderAndPathsDescendIntoTheFirstGroup)
{
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, {}, G("A"));
    detail::InsertRegisteredItem(registry, {}, L("Z"));
    detail::InsertRegisteredItem(registry, {}, G("A"));
    detail::InsertRegisteredItem(registry, {}, L("M"));
    EXPECT_EQ(ChildNames(registry), (std::vector<std::string> { "A", "A", "M", "Z" }));
    const auto firstA = dynamic_cast<GroupItemBase*>((registry.begin())->get());
    const auto secondA = dynamic_cast<GroupItemBase*>((registry.begin() + 1)->get());
    detail::InsertRegisteredItem(registry, { "A" }, L("X"));
    EXPECT_EQ(ChildNames(*firstA), std::vector<std::string> { "X" });
    EXPECT_TRUE(secondA->empty());
}

TEST(RegistryWalk, GroupsSurroundTheirChildrenAndPathsExcludeTheGroup)
{
    auto top = G("Top", L("a"), G("Inner", L("b")), L("c"));
    EXPECT_EQ(Walked(*top, nullptr),
        (std::vector<std::string> { "begin Top at ", "item a at /Top", "begin Inner at /Top", "item b at /Top/Inner",
            "end Inner at /Top", "item c at /Top", "end Top at " }));
}

TEST(RegistryWalk, TransparentIndirectAndComputedItems)
{
    auto shared = std::make_shared<Leaf>("shared");
    int calls = 0;
    auto top = G("Top", L("a"), std::make_unique<TransparentGroupItem>("Hidden", L("b"), L("c")), Indirect(shared),
        Computed([&](void* context) -> detail::BaseItemSharedPtr {
            ++calls;
            return std::make_shared<Leaf>(*static_cast<const char**>(context));
        }),
        Computed([](void*) -> detail::BaseItemSharedPtr { return nullptr; }), L("d"));
    const char* computedName = "computed";
    EXPECT_EQ(Walked(*top, nullptr, &computedName),
        (std::vector<std::string> { "begin Top at ", "item a at /Top", "item b at /Top", "item c at /Top",
            "item shared at /Top", "item computed at /Top", "item d at /Top", "end Top at " }));
    EXPECT_EQ(calls, 1);
}

TEST(RegistryMerge, HintsPlaceRegisteredItems)
{
    auto top = G("Top", L("x"), L("y"));
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, { "", { PositionHint::After, "x" } }, L("afterX"));
    detail::InsertRegisteredItem(registry, { "", { PositionHint::Before, "x" } }, L("beforeX"));
    detail::InsertRegisteredItem(registry, { "", { PositionHint::AtEnd } }, L("last"));
    detail::InsertRegisteredItem(registry, { "", { PositionHint::AtBegin } }, L("first"));
    EXPECT_EQ(Items(*top, &registry), (std::vector<std::string> { "first", "beforeX", "x", "afterX", "y", "last" }));
    EXPECT_EQ(Items(*top, &registry), Items(*top, &registry)) << "walking again gives the same order";
}

TEST(RegistryMerge, AtBeginAndAtEndIntoAnEmptyGroup)
{
    Group top { "Top" };
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, { "", { PositionHint::AtEnd } }, L("A"));
    detail::InsertRegisteredItem(registry, { "", { PositionHint::AtEnd } }, L("B"));
    detail::InsertRegisteredItem(registry, { "", { PositionHint::AtBegin } }, L("C"));
    EXPECT_EQ(Items(top, &registry), (std::vector<std::string> { "C", "A", "B" }));
}

TEST(RegistryMerge, UnresolvedHintsArePlacedByForceBeforeTheEndItems)
{
    auto top = G("Top", L("x"));
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, { "", { PositionHint::AtEnd } }, L("end"));
    detail::InsertRegisteredItem(registry, { "", { PositionHint::Before, "missing" } }, L("orphan"));
    detail::InsertRegisteredItem(registry, {}, L("plain"));
    // The unresolved Before goes first (pass 0 by force), then the unhinted item (pass 4), both
    // ahead of the item placed at the end.
    EXPECT_EQ(Items(*top, &registry), (std::vector<std::string> { "x", "orphan", "plain", "end" }));
}

TEST(RegistryMerge, RegisteredItemsJoinSameNamedFixedGroups)
{
    auto top = G("Top", G("Menu", L("open")), L("other"));
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, { "Menu", { PositionHint::After, "open" } }, L("import"));
    detail::InsertRegisteredItem(registry, { "Deep/Er" }, L("nested"));
    EXPECT_EQ(Walked(*top, &registry),
        (std::vector<std::string> { "begin Top at ", "begin Menu at /Top", "item open at /Top/Menu",
            "item import at /Top/Menu", "end Menu at /Top", "item other at /Top", "begin Deep at /Top",
            "begin Er at /Top/Deep", "item nested at /Top/Deep/Er", "end Er at /Top/Deep", "end Deep at /Top",
            "end Top at " }));
}

TEST(RegistryMerge, CollisionsAreReportedOnceAndResolved)
{
    LogRecorder log;
    Group top { "Top" };
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, {}, G("G", L("one")));
    detail::InsertRegisteredItem(registry, {}, G("G", L("two")));
    detail::InsertRegisteredItem(registry, {}, L("S"));
    detail::InsertRegisteredItem(registry, {}, L("S"));

    // Forced placement goes from the last run (ascending names) to the first.
    EXPECT_EQ(Walked(top, &registry),
        (std::vector<std::string> { "begin Top at ", "begin G at /Top", "item one at /Top/G", "item two at /Top/G",
            "end G at /Top", "item S at /Top", "end Top at " }));
    Walked(top, &registry);
    EXPECT_EQ(log.messages,
        (std::vector<std::string> { "Plug-in group at /Top/G was merged with a previously defined group",
            "Plug-in item at /Top/S conflicts with a previously defined item and was discarded" }))
        << "each path is reported once per process";
}

TEST(RegistryMerge, LooseGroupsGiveWayToFirmOnes)
{
    Group top { "Top" };
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, { "G" }, L("viaPath"));
    detail::InsertRegisteredItem(registry, {}, G("G", L("firm")));
    detail::InsertRegisteredItem(registry, {}, L("G"));
    LogRecorder log;
    // The loose placeholder G (made for the path) and the firm group G merge; the firm one stays.
    EXPECT_EQ(Walked(top, &registry),
        (std::vector<std::string> { "begin Top at ", "begin G at /Top", "item firm at /Top/G", "item G at /Top/G",
            "item viaPath at /Top/G", "end G at /Top", "end Top at " }));
    EXPECT_TRUE(log.messages.empty());
}

TEST(RegistryOrderingPreference, StoredOrderWinsAndIsWrittenBack)
{
    testsupport::InstalledIniSettings prefs;
    Group top { "Top" };
    Group registry { "registry" };
    detail::InsertRegisteredItem(registry, {}, L("a"));
    detail::InsertRegisteredItem(registry, {}, L("b"));

    prefs.Store().Write("/Top", wxString("b,a"));
    int flushes = prefs.Store().flushCount, writes = prefs.Store().writeCount;
    EXPECT_EQ(Items(top, &registry), (std::vector<std::string> { "b", "a" }));
    EXPECT_EQ(prefs.Store().writeCount, writes) << "the order did not change, so nothing is written";
    EXPECT_EQ(prefs.Store().flushCount, flushes);

    detail::InsertRegisteredItem(registry, { "", { PositionHint::AtBegin } }, L("c"));
    flushes = prefs.Store().flushCount;
    EXPECT_EQ(Items(top, &registry), (std::vector<std::string> { "c", "b", "a" }));
    EXPECT_EQ(prefs.ReadFromDisk("/Top"), "c,b,a");
    EXPECT_EQ(prefs.Store().flushCount, flushes + 1);

    prefs.Store().Write("/Top", wxString("a,zzz,b"));
    EXPECT_EQ(Items(top, &registry), (std::vector<std::string> { "c", "a", "b" })) << "unknown names are skipped";
}

TEST(RegistryOrderingPreference, InitializerWritesDefaultsOnce)
{
    testsupport::InstalledIniSettings prefs;
    OrderingPreferenceInitializer initializer { "NumericConverterRegistry",
        { { "", "parsedTime,beats,parsedFrequency,parsedBandwith" }, { "/Sub", "x,y" } } };
    EXPECT_EQ(prefs.ReadFromDisk("/NumericConverterRegistry"), "parsedTime,beats,parsedFrequency,parsedBandwith");
    EXPECT_EQ(prefs.ReadFromDisk("/NumericConverterRegistry/Sub"), "x,y");

    prefs.Store().Write("/NumericConverterRegistry/Sub", wxString("y,x"));
    const int writes = prefs.Store().writeCount, flushes = prefs.Store().flushCount;
    ReapplyAllInitializers();
    EXPECT_EQ(prefs.Store().writeCount, writes);
    EXPECT_EQ(prefs.Store().flushCount, flushes);
    EXPECT_EQ(prefs.Store().ReadWithDefault("/NumericConverterRegistry/Sub", wxString()), "y,x");
}
