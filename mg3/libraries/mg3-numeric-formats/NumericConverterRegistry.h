#pragma once

#include "NumericConverterFormats.h"
#include "Registry.h"
#include "TranslatableString.h"

#include <functional>
#include <memory>

class FormatterContext;

//! Makes the formatters of one registered format
class NumericConverterFormatterFactory
{
public:
    virtual ~NumericConverterFormatterFactory();

    //! Whether the format makes sense where it would be used, for example in this project
    virtual bool IsAcceptableInContext(const FormatterContext& context) const = 0;
};

using NumericConverterFormatterFactoryPtr = std::unique_ptr<NumericConverterFormatterFactory>;

struct NumericConverterRegistryTraits
{
};

struct NumericConverterRegistryGroupData
{
    //! The converter type that the group's formats belong to
    NumericConverterType type;
};

//! A group of formats of one converter type
struct NumericConverterRegistryGroup final : Composite::Extension<Registry::GroupItem<NumericConverterRegistryTraits>,
                                                 NumericConverterRegistryGroupData, const Identifier&>
{
    using Extension::Extension;
    ~NumericConverterRegistryGroup() override;
};

//! Nests groups; does not change the type being matched
struct NumericConverterRegistrySuperGroup final
    : Composite::Builder<Registry::GroupItem<NumericConverterRegistryTraits>, NumericConverterRegistrySuperGroup,
          const Identifier&>
{
    using Builder::Builder;
    ~NumericConverterRegistrySuperGroup() override;
};

struct NumericConverterRegistryItem final : Registry::SingleItem
{
    NumericConverterRegistryItem(
        const Identifier& internalName, const NumericFormatSymbol& symbol, NumericConverterFormatterFactoryPtr factory);
    NumericConverterRegistryItem(const Identifier& internalName, const NumericFormatSymbol& symbol,
        const TranslatableString& fractionLabel, NumericConverterFormatterFactoryPtr factory);
    ~NumericConverterRegistryItem() override;

    const NumericFormatSymbol symbol;
    const TranslatableString fractionLabel;
    const NumericConverterFormatterFactoryPtr factory;
};

//! Where modules register their groups of formats and formatter factories
struct NumericConverterRegistry final
{
    using Visitor = std::function<void(const NumericConverterRegistryItem&)>;
    using RegistryRoot = ::Registry::GroupItem<NumericConverterRegistryTraits>;

    //! The root, made on first use; modules attach their groups under its path
    static RegistryRoot& Registry();

    //! Calls the visitor for every item of the type that is acceptable in the context
    static void Visit(const FormatterContext& context, const NumericConverterType& type, const Visitor& visitor);

    //! The item of the type whose symbol has this internal name (the last one met), or null
    static const NumericConverterRegistryItem* Find(
        const FormatterContext& context, const NumericConverterType& type, const NumericFormatID& symbol);
};
