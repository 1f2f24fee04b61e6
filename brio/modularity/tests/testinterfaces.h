#pragma once

#include <memory>
#include <string>

#include "brio/modularity/imoduleinterface.h"

namespace loom::io {
class IFileStore : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IFileStore)

    virtual std::string name() const = 0;
};
} // namespace loom::io

namespace loom {
class IClock : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(loom::IClock)

    virtual int ticks() const = 0;
};
} // namespace loom

namespace mg::appshell {
class IWindowPanel : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IWindowPanel)

    virtual int panelId() const = 0;
};
} // namespace mg::appshell

namespace testsupport {
class FileStore : public loom::io::IFileStore
{
public:
    explicit FileStore(std::string name, bool* destroyed = nullptr)
        : m_name(std::move(name))
        , m_destroyed(destroyed)
    { }
    ~FileStore() override
    {
        if (m_destroyed) {
            *m_destroyed = true;
        }
    }
    std::string name() const override { return m_name; }

private:
    std::string m_name;
    bool* m_destroyed = nullptr;
};

class Clock : public loom::IClock
{
public:
    int ticks() const override { return 7; }
};

class WindowPanel : public mg::appshell::IWindowPanel
{
public:
    explicit WindowPanel(int id)
        : m_id(id)
    { }
    int panelId() const override { return m_id; }

private:
    int m_id = 0;
};
} // namespace testsupport
