#pragma once

#include "ComponentSymbol.h"
#include "NumericFormatID.h"

#include <wx/string.h>

class FormatterContext;

//! A converter type names what is formatted: time, frequency, bandwidth ...
using NumericConverterType = wxString;
using NumericFormatSymbol = ComponentInterfaceSymbol;

//! The built-in time and frequency format names, and lookup with per-type defaults
namespace NumericConverterFormats {

NumericFormatSymbol TimeAndSampleFormat();
NumericFormatSymbol SecondsFormat();
NumericFormatSymbol HoursMinutesSecondsFormat();
NumericFormatSymbol MillisecondsFormat();
//! The same symbol as MillisecondsFormat
NumericFormatSymbol DefaultSelectionFormat();
NumericFormatSymbol HundredthsFormat();
NumericFormatSymbol HertzFormat();
NumericFormatSymbol OctavesFormat();

//! The type's registered default, or an empty symbol
NumericFormatSymbol GetDefaultSymbol(const NumericConverterType& type);
//! Keeps the first symbol registered for a type
void RegisterDefaultSymbol(const NumericConverterType& type, const NumericFormatSymbol& symbol);

//! The registered format of that name, else the type's default; never fails
NumericFormatSymbol LookupFormat(
    const FormatterContext& context, const NumericConverterType& type, const NumericFormatID& id);

} // namespace NumericConverterFormats
