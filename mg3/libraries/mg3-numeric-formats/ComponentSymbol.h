#pragma once

#include "EnumValueSymbol.h"
#include "TranslatableString.h"

//! A component's identity: the internal name and the message shown for it
using ComponentInterfaceSymbol = EnumValueSymbol;

//! A symbol whose internal name is the untranslated text of its message
ComponentInterfaceSymbol MakeComponentSymbol(const TranslatableString& message);
