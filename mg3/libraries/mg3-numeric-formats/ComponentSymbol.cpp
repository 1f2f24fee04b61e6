#include "ComponentSymbol.h"

ComponentInterfaceSymbol MakeComponentSymbol(const TranslatableString& message)
{
    return { wxString::FromUTF8(message.message().toUtf8().constData()), message };
}
