#include "framework/draw/drawmodule.h"

#include "brio/modularity/ioc.h"

#include "internal/fontsdatabase.h"
#include "internal/fontsengine.h"
#include "internal/qfontprovider.h"
#include "internal/qimageprovider.h"

using namespace loom;
using namespace loom::draw;

namespace {
const std::string MODULE_NAME = "draw";
}

DrawModule::DrawModule() = default;

DrawModule::~DrawModule() = default;

std::string DrawModule::moduleName() const
{
    return MODULE_NAME;
}

void DrawModule::registerServices()
{
    auto ioc = brio::modularity::globalIoc();
    ioc->registerService<IImageProvider>(MODULE_NAME, std::make_shared<QImageProvider>());

    auto fontProvider = std::make_shared<QFontProvider>();
    m_fontsEngine = std::make_shared<FontsEngine>(nullptr);
    ioc->registerService<IFontProvider>(MODULE_NAME, fontProvider);
    ioc->registerService<IFontsEngine>(MODULE_NAME, m_fontsEngine);
    ioc->registerService<IFontsDatabase>(MODULE_NAME, std::make_shared<FontsDatabase>());
}

void DrawModule::onInit(const IApplication::RunMode&)
{
    if (m_fontsEngine) {
        m_fontsEngine->init();
    }
}
