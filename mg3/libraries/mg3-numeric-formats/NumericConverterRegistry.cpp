#include "NumericConverterRegistry.h"

#include "FormatterContext.h"

NumericConverterFormatterFactory::~NumericConverterFormatterFactory() = default;
NumericConverterRegistryGroup::~NumericConverterRegistryGroup() = default;
NumericConverterRegistrySuperGroup::~NumericConverterRegistrySuperGroup() = default;

NumericConverterRegistryItem::NumericConverterRegistryItem(
    const Identifier& internalName, const NumericFormatSymbol& symbol, NumericConverterFormatterFactoryPtr factory)
    : SingleItem { internalName }
    , symbol { symbol }
    , factory { std::move(factory) }
{ }

NumericConverterRegistryItem::NumericConverterRegistryItem(const Identifier& internalName,
    const NumericFormatSymbol& symbol, const TranslatableString& fractionLabel,
    NumericConverterFormatterFactoryPtr factory)
    : SingleItem { internalName }
    , symbol { symbol }
    , fractionLabel { fractionLabel }
    , factory { std::move(factory) }
{ }

NumericConverterRegistryItem::~NumericConverterRegistryItem() = default;

namespace {
constexpr auto PathStart = L"NumericConverterRegistry";
} // namespace

NumericConverterRegistry::RegistryRoot& NumericConverterRegistry::Registry()
{
    static RegistryRoot root { PathStart };
    return root;
}

void NumericConverterRegistry::Visit(
    const FormatterContext& context, const NumericConverterType& type, const Visitor& visitor)
{
    // Groups with these names come first, in this order
    static ::Registry::OrderingPreferenceInitializer ordering { PathStart,
        { { wxT(""), wxT("parsedTime,beats,parsedFrequency,parsedBandwith") } } };

    RegistryRoot top { PathStart };
    bool inMatchingGroup = false;
    ::Registry::VisitorFunctions functions;
    functions.beginGroup = [&](const ::Registry::detail::GroupItemBase& group, const ::Registry::Path&) {
        if (auto typed = dynamic_cast<const NumericConverterRegistryGroup*>(&group))
            inMatchingGroup = typed->type == type;
    };
    functions.endGroup = [&](const ::Registry::detail::GroupItemBase& group, const ::Registry::Path&) {
        if (dynamic_cast<const NumericConverterRegistryGroup*>(&group))
            inMatchingGroup = false;
    };
    functions.item = [&](const ::Registry::SingleItem& item, const ::Registry::Path&) {
        if (!inMatchingGroup)
            return;
        auto formatItem = dynamic_cast<const NumericConverterRegistryItem*>(&item);
        if (formatItem && formatItem->factory && formatItem->factory->IsAcceptableInContext(context))
            visitor(*formatItem);
    };
    ::Registry::Visit(functions, &top, &Registry());
}

const NumericConverterRegistryItem* NumericConverterRegistry::Find(
    const FormatterContext& context, const NumericConverterType& type, const NumericFormatID& symbol)
{
    const NumericConverterRegistryItem* result = nullptr;
    Visit(context, type, [&](const NumericConverterRegistryItem& item) {
        if (item.symbol.Internal() == symbol.GET())
            result = &item;
    });
    return result;
}
