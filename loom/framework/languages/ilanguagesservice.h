#pragma once

#include <Qt>

#include "brio/modularity/imoduleinterface.h"

namespace loom::languages {
// The language the user interface is shown in.
struct Language
{
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

class ILanguagesService : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ILanguagesService)

public:
    virtual ~ILanguagesService() = default;

    virtual const Language& currentLanguage() const = 0;
};
} // namespace loom::languages
