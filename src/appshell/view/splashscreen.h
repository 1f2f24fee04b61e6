#pragma once

#include <QWidget>

#include "brio/modularity/context.h"

namespace mg::appshell {
// A frameless, translucent window that shows a loading view until the main window is up. Deleting it
// closes it.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SplashScreen(const brio::modularity::ContextPtr& ctx);

private:
    brio::modularity::ContextPtr m_ctx;
};
} // namespace mg::appshell
