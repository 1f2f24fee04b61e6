#include "NumericConverterFormats.h"

#include "NumericConverterRegistry.h"

#include <string>
#include <unordered_map>

namespace NumericConverterFormats {
namespace {
NumericFormatSymbol Format(const char* text)
{
    return MakeComponentSymbol(TranslatableString { "numeric-formats", text });
}

struct TypeHash
{
    size_t operator()(const NumericConverterType& type) const
    {
        return std::hash<std::wstring> {}(type.ToStdWstring());
    }
};

using DefaultSymbols = std::unordered_map<NumericConverterType, NumericFormatSymbol, TypeHash>;

// Made on first use, with thread-safe initialisation
DefaultSymbols& Defaults()
{
    static DefaultSymbols symbols;
    return symbols;
}
} // namespace

NumericFormatSymbol TimeAndSampleFormat()
{
    return Format("hh:mm:ss + samples");
}

NumericFormatSymbol SecondsFormat()
{
    return Format("seconds");
}

NumericFormatSymbol HoursMinutesSecondsFormat()
{
    return Format("hh:mm:ss");
}

NumericFormatSymbol MillisecondsFormat()
{
    return Format("hh:mm:ss + milliseconds");
}

NumericFormatSymbol DefaultSelectionFormat()
{
    return MillisecondsFormat();
}

NumericFormatSymbol HundredthsFormat()
{
    return Format("hh:mm:ss + hundredths");
}

NumericFormatSymbol HertzFormat()
{
    return Format("Hz");
}

NumericFormatSymbol OctavesFormat()
{
    return Format("octaves");
}

NumericFormatSymbol GetDefaultSymbol(const NumericConverterType& type)
{
    const auto& defaults = Defaults();
    const auto found = defaults.find(type);
    return found == defaults.end() ? NumericFormatSymbol {} : found->second;
}

void RegisterDefaultSymbol(const NumericConverterType& type, const NumericFormatSymbol& symbol)
{
    Defaults().emplace(type, symbol);
}

NumericFormatSymbol LookupFormat(
    const FormatterContext& context, const NumericConverterType& type, const NumericFormatID& id)
{
    if (id.empty())
        return GetDefaultSymbol(type);
    if (const auto item = NumericConverterRegistry::Find(context, type, id))
        return item->symbol;
    return GetDefaultSymbol(type);
}

} // namespace NumericConverterFormats
