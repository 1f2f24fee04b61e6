#pragma once

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"

#include "framework/ui/internal/uiarrangement.h"
#include "framework/ui/iuistate.h"

namespace loom::ui {
class UiState : public IUiState, public brio::async::Asyncable, public brio::modularity::Contextable
{
public:
    explicit UiState(const brio::modularity::ContextPtr& ctx);

    void init();

    QByteArray windowGeometry() const override;
    void setWindowGeometry(const QByteArray& state) override;
    brio::async::Notification windowGeometryChanged() const override;

    std::pair<QByteArray, brio::async::Notification> uiItemState(const QString& name) const override;
    void setUiItemState(const QString& name, const QByteArray& state) override;

    ToolConfig toolConfig(const QString& toolName, const ToolConfig& defaultConfig) const override;
    void setToolConfig(const QString& toolName, const ToolConfig& config) override;
    brio::async::Notification toolConfigChanged(const QString& toolName) const override;

    QString value(const QString& key) const override;
    void setValue(const QString& key, const QString& value) override;
    brio::async::Notification valueChanged(const QString& key) const override;

    bool isVisible(const QString& key, bool def = true) const override;
    void setIsVisible(const QString& key, bool visible) override;
    brio::async::Notification isVisibleChanged(const QString& key) const override;

    // Merges `stored` with the defaults in place; true when it changed.
    static bool mergeToolConfig(ToolConfig& stored, const ToolConfig& defaultConfig);

private:
    void updateToolConfig(const QString& toolName, ToolConfig& stored, const ToolConfig& defaultConfig) const;

    UiArrangement m_arrangement;
    brio::async::Notification m_windowGeometryChanged;
};
} // namespace loom::ui
