#pragma once

#include <utility>

#include <QByteArray>
#include <QString>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/ui/uitypes.h"

namespace loom::ui {
// The small UI state of one window that follows the user's workspace: the main window's geometry, the
// states of named UI items, free-form values and the layout of every configurable toolbar. Main thread.
class IUiState : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IUiState)

public:
    virtual ~IUiState() = default;

    virtual QByteArray windowGeometry() const = 0;
    virtual void setWindowGeometry(const QByteArray& state) = 0;
    virtual brio::async::Notification windowGeometryChanged() const = 0;

    virtual std::pair<QByteArray, brio::async::Notification> uiItemState(const QString& name) const = 0;
    virtual void setUiItemState(const QString& name, const QByteArray& state) = 0;

    // The stored layout merged with the current defaults: actions the defaults no longer have go, new
    // ones come in beside their neighbours; the user's order and hidden actions stay.
    virtual ToolConfig toolConfig(const QString& toolName, const ToolConfig& defaultConfig) const = 0;
    virtual void setToolConfig(const QString& toolName, const ToolConfig& config) = 0;
    virtual brio::async::Notification toolConfigChanged(const QString& toolName) const = 0;

    virtual QString value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QString& value) = 0;
    virtual brio::async::Notification valueChanged(const QString& key) const = 0;

    virtual bool isVisible(const QString& key, bool def = true) const = 0;
    virtual void setIsVisible(const QString& key, bool visible) = 0;
    virtual brio::async::Notification isVisibleChanged(const QString& key) const = 0;
};
} // namespace loom::ui
