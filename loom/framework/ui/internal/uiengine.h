#pragma once

#include <memory>

#include "brio/modularity/context.h"

#include "framework/ui/iuiengine.h"

class QQmlApplicationEngine;

namespace loom::ui {
class UiEngine : public IUiEngine
{
public:
    explicit UiEngine(const brio::modularity::ContextPtr& ctx);
    ~UiEngine() override;

    QQmlEngine* qmlEngine() const override;
    void quit() override;

private:
    brio::modularity::ContextPtr m_ctx;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
} // namespace loom::ui
