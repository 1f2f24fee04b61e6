#pragma once

#include "ComponentInterface.h"
#include "TranslatableString.h"

//! A symbol whose internal name is the untranslated text of its message
ComponentInterfaceSymbol MakeComponentSymbol(const TranslatableString& message);
