#include "framework/shortcuts/internal/shortcutsconfiguration.h"

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::shortcuts;

void ShortcutsConfiguration::init()
{
    m_config = ConfigReader::read(":/configs/shortcuts.cfg");
}

QString ShortcutsConfiguration::currentKeyboardLayout() const
{
    LOGD() << "Not implemented!!";
    return QStringLiteral("US-QWERTY");
}

void ShortcutsConfiguration::setCurrentKeyboardLayout(const QString&)
{
    LOGD() << "Not implemented!!";
}

io::path_t ShortcutsConfiguration::shortcutsUserAppDataPath() const
{
    const auto& global = m_globalConfiguration();
    return global ? io::path_t(global->userAppDataPath().toStdString() + "/shortcuts.xml") : io::path_t();
}

io::path_t ShortcutsConfiguration::shortcutsAppDataPath() const
{
    const auto it = m_config.find("shortcuts");
    if (it == m_config.end() || it->second.type() != Val::Type::String) {
        return io::path_t();
    }
    return io::path_t(it->second.toString());
}
