#include "appshell/view/splashscreen.h"

#include "appshell/view/loadingscreenview.h"

using namespace mg::appshell;

SplashScreen::SplashScreen(const brio::modularity::ContextPtr& ctx)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_ctx(ctx)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* view = new LoadingScreenView(this);
    resize(view->size());
}
