#include "framework/shortcuts/internal/shortcutsregister.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <unordered_map>

#include <QList>

#include "brio/logger/log.h"

#include "framework/global/io/buffer.h"
#include "framework/global/serialization/xmlstreamreader.h"
#include "framework/global/serialization/xmlstreamwriter.h"

using namespace loom;
using namespace loom::shortcuts;

namespace {
constexpr std::string_view SHORTCUTS_TAG("Shortcuts");
constexpr std::string_view SHORTCUT_TAG("SC");
constexpr std::string_view ACTION_CODE_TAG("key");
constexpr std::string_view STANDARD_KEY_TAG("std");
constexpr std::string_view SEQUENCE_TAG("seq");
constexpr std::string_view AUTOREPEAT_TAG("autorepeat");

std::string_view nameOf(const XmlStreamReader& reader)
{
    const AsciiStringView name = reader.elementName();
    return std::string_view(name.ascii(), name.size());
}

// Base 10 over the whole text: leading blanks allowed, nothing after the digits, else 0. Kept to the low
// 32 bits, as the files have always been read.
int32_t readNumber(const std::string& text)
{
    size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    long long value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + text.size();
    if (first < last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || begin == text.size()) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

// The dedicated key of a standard command, which the platform lists among its bindings but which is
// never offered as a shortcut.
QKeySequence ignoredBinding(QKeySequence::StandardKey key)
{
    switch (key) {
    case QKeySequence::HelpContents:
        return QKeySequence(Qt::Key_Help);
    case QKeySequence::Open:
        return QKeySequence(Qt::Key_Open);
    case QKeySequence::Close:
        return QKeySequence(Qt::Key_Close);
    case QKeySequence::Save:
        return QKeySequence(Qt::Key_Save);
    case QKeySequence::New:
        return QKeySequence(Qt::Key_New);
    case QKeySequence::Cut:
        return QKeySequence(Qt::Key_Cut);
    case QKeySequence::Copy:
        return QKeySequence(Qt::Key_Copy);
    case QKeySequence::Paste:
        return QKeySequence(Qt::Key_Paste);
    case QKeySequence::Undo:
        return QKeySequence(Qt::Key_Undo);
    case QKeySequence::Redo:
        return QKeySequence(Qt::Key_Redo);
    case QKeySequence::Forward:
        return QKeySequence(Qt::Key_Forward);
    case QKeySequence::Refresh:
        return QKeySequence(Qt::Key_Refresh);
    case QKeySequence::ZoomIn:
        return QKeySequence(Qt::Key_ZoomIn);
    case QKeySequence::ZoomOut:
        return QKeySequence(Qt::Key_ZoomOut);
    case QKeySequence::Find:
        return QKeySequence(Qt::Key_Find);
    case QKeySequence::SaveAs:
        return QKeySequence(Qt::SHIFT | Qt::Key_Save);
    case QKeySequence::Preferences:
        return QKeySequence(Qt::Key_Settings);
    case QKeySequence::Quit:
        return QKeySequence(Qt::Key_Exit);
    case QKeySequence::Cancel:
        return QKeySequence(Qt::Key_Cancel);
    default:
        return QKeySequence(Qt::Key_unknown);
    }
}

std::string portable(const QKeySequence& seq)
{
    return seq.toString(QKeySequence::PortableText).toStdString();
}

bool holds(const Shortcut& sc, const std::string& sequence)
{
    return std::find(sc.sequences.begin(), sc.sequences.end(), sequence) != sc.sequences.end();
}

Shortcut clearedOf(const std::string& action)
{
    Shortcut sc;
    sc.action = action;
    return sc;
}
} // namespace

ShortcutsRegister::ShortcutsRegister(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
{ }

void ShortcutsRegister::init()
{
    if (const auto& mw = m_multiWindows()) {
        mw->resourceChanged().onReceive(this, [this](const std::string& name) {
            if (name == SHORTCUTS_RESOURCE_NAME) {
                reload(false);
            }
        });
    }
    reload(false);
}

void ShortcutsRegister::reload(bool onlyDefault)
{
    m_sequenceIndexValid = false;
    m_shortcuts.clear();
    m_defaultShortcuts.clear();
    m_unknownUserShortcuts.clear();

    const auto& config = m_configuration();
    if (!config) {
        return;
    }
    const io::path_t defaultPath = config->shortcutsAppDataPath();
    const io::path_t userPath = config->shortcutsUserAppDataPath();

    if (!readFromFile(m_defaultShortcuts, defaultPath)) {
        return;
    }
    expandStandardKeys(m_defaultShortcuts);

    if (onlyDefault) {
        m_shortcuts = m_defaultShortcuts;
    } else {
        const auto& mw = m_multiWindows();
        if (mw) {
            mw->lockResource(SHORTCUTS_RESOURCE_NAME);
        }
        const bool userRead = readFromFile(m_shortcuts, userPath, &m_unknownUserShortcuts);
        if (mw) {
            mw->unlockResource(SHORTCUTS_RESOURCE_NAME);
        }
        if (userRead) {
            mergeShortcuts(m_shortcuts, m_defaultShortcuts);
        } else {
            m_shortcuts = m_defaultShortcuts;
            m_unknownUserShortcuts.clear();
        }
        // Extra lists belong to the window whether or not the user has a file of their own.
        mergeAdditionalShortcuts(m_shortcuts);
    }

    expandStandardKeys(m_shortcuts);
    makeUnique(m_shortcuts);
    m_sequenceIndexValid = false;
    m_shortcutsChanged.send();
}

bool ShortcutsRegister::readFromFile(ShortcutList& list, const io::path_t& path, ShortcutList* unknown) const
{
    const auto& fs = m_fileSystem();
    if (!fs) {
        return false;
    }
    const RetVal<ByteArray> data = fs->readFile(path);
    if (!data.ret) {
        LOGD() << "failed to open shortcuts file: " << data.ret.code();
        return false;
    }

    return readFromData(list, data.val, path, unknown);
}

bool ShortcutsRegister::readFromData(
    ShortcutList& list, const ByteArray& data, const io::path_t& path, ShortcutList* unknown) const
{
    XmlStreamReader reader(data);
    if (!reader.nextStartElement() || nameOf(reader) != SHORTCUTS_TAG) {
        return false;
    }
    while (reader.nextStartElement()) {
        if (nameOf(reader) != SHORTCUT_TAG) {
            reader.skipElement();
            continue;
        }
        Shortcut dropped;
        Shortcut sc = readShortcut(reader, &dropped);
        if (sc.isValid()) {
            list.push_back(std::move(sc));
        } else if (unknown && dropped.isValid()) {
            unknown->push_back(std::move(dropped));
        }
    }
    if (reader.isError()) {
        LOGE() << "failed parse xml, error: " << static_cast<int>(reader.error()) << ", path: " << path;
        return false;
    }
    return true;
}

Shortcut ShortcutsRegister::readShortcut(XmlStreamReader& reader, Shortcut* unknown) const
{
    Shortcut sc;
    while (reader.nextStartElement()) {
        const std::string_view tag = nameOf(reader);
        if (tag == ACTION_CODE_TAG) {
            sc.action = reader.readText().toStdString();
        } else if (tag == SEQUENCE_TAG) {
            sc.sequences.push_back(reader.readText().toStdString());
        } else if (tag == STANDARD_KEY_TAG) {
            const int32_t key = readNumber(reader.readText().toStdString());
            // Only Qt's own standard keys can be held, or expanded; any other number stands for none.
            const bool known = key > QKeySequence::UnknownKey && key <= QKeySequence::Cancel;
            sc.standardKey = known ? static_cast<QKeySequence::StandardKey>(key) : QKeySequence::UnknownKey;
        } else if (tag == AUTOREPEAT_TAG) {
            sc.autoRepeat = readNumber(reader.readText().toStdString()) != 0;
        } else {
            reader.skipElement();
        }
    }

    const auto& uiActions = m_uiActions();
    if (uiActions) {
        const ui::UiAction& action = uiActions->action(sc.action);
        if (!action.code.empty()) {
            sc.context = action.scCtx;
            return sc;
        }
    }
    LOGW() << "ignoring shortcut for invalid action: " << sc.action;
    if (unknown) {
        *unknown = std::move(sc);
    }
    return Shortcut();
}

bool ShortcutsRegister::writeToFile(const ShortcutList& list, const io::path_t& path) const
{
    ByteArray bytes;
    {
        io::Buffer buffer(&bytes);
        buffer.open(io::IODevice::WriteOnly);
        XmlStreamWriter writer(&buffer);
        writer.startDocument();
        writer.startElement(SHORTCUTS_TAG);
        for (const Shortcut& sc : list) {
            writeShortcut(writer, sc);
        }
        writer.closeElement();
        writer.flush();
    }

    const auto& fs = m_fileSystem();
    if (!fs) {
        return false;
    }
    const auto& mw = m_multiWindows();
    if (mw) {
        mw->lockResource(SHORTCUTS_RESOURCE_NAME);
    }
    const Ret ret = fs->writeFile(path, bytes);
    if (mw) {
        mw->notifyAboutResourceChanged(SHORTCUTS_RESOURCE_NAME);
        mw->unlockResource(SHORTCUTS_RESOURCE_NAME);
    }
    if (!ret) {
        LOGE() << ret.formatted();
        return false;
    }
    return true;
}

void ShortcutsRegister::writeShortcut(XmlStreamWriter& writer, const Shortcut& sc)
{
    writer.startElement(SHORTCUT_TAG);
    writer.element(ACTION_CODE_TAG, XmlStreamWriter::Value(String::fromStdString(sc.action)));
    if (sc.standardKey != QKeySequence::UnknownKey) {
        writer.element(STANDARD_KEY_TAG, XmlStreamWriter::Value(static_cast<int32_t>(sc.standardKey)));
    }
    for (const std::string& seq : sc.sequences) {
        writer.element(SEQUENCE_TAG, XmlStreamWriter::Value(String::fromStdString(seq)));
    }
    writer.closeElement();
}

void ShortcutsRegister::mergeShortcuts(ShortcutList& into, const ShortcutList& from)
{
    ShortcutList toAdd;
    for (const Shortcut& incoming : from) {
        Shortcut copy = incoming;
        bool found = false;
        for (Shortcut& present : into) {
            if (present.action == incoming.action) {
                present.context = incoming.context;
                present.autoRepeat = incoming.autoRepeat;
                found = true;
            } else if (present.context == incoming.context) {
                std::erase_if(copy.sequences, [&present](const std::string& s) { return holds(present, s); });
            }
        }
        if (!found) {
            toAdd.push_back(std::move(copy));
        }
    }
    into.splice(into.end(), toAdd);
}

void ShortcutsRegister::mergeAdditionalShortcuts(ShortcutList& into) const
{
    for (const auto& [context, list] : m_additionalShortcuts) {
        mergeShortcuts(into, list);
    }
}

void ShortcutsRegister::expandStandardKeys(ShortcutList& list)
{
    ShortcutList added;
    ShortcutList removed;
    for (Shortcut& sc : list) {
        const QKeySequence ignored = ignoredBinding(sc.standardKey);
        if (!sc.sequences.empty()) {
            // Most records have no standard key: their ignored text is the same, made once.
            static const std::string unknownText = portable(QKeySequence(Qt::Key_unknown));
            const std::string ignoredText
                = sc.standardKey == QKeySequence::UnknownKey ? unknownText : portable(ignored);
            std::erase(sc.sequences, ignoredText);
            continue;
        }
        // A number from a file need not name a standard key: only those Qt knows are asked for.
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(sc.standardKey);
        if (bindings.isEmpty()) {
            removed.push_back(sc);
            continue;
        }
        sc.sequences.push_back(portable(bindings.first()));
        for (qsizetype i = 1; i < bindings.size(); ++i) {
            if (bindings.at(i) == ignored) {
                continue;
            }
            Shortcut alt = sc;
            alt.sequences = { portable(bindings.at(i)) };
            added.push_back(std::move(alt));
        }
    }
    if (!removed.empty()) {
        LOGD() << "removed " << removed.size() << " shortcut, because they are not bound to standard key";
        for (const Shortcut& r : removed) {
            list.remove(r);
        }
    }
    if (!added.empty()) {
        LOGD() << "added " << added.size()
               << " shortcut, because they are alternative shortcuts for the given standard keys";
        list.splice(list.end(), added);
    }
}

void ShortcutsRegister::makeUnique(ShortcutList& list)
{
    ShortcutList all;
    all.swap(list);
    // Index by action so that a large table is made unique in one pass.
    std::unordered_map<std::string_view, Shortcut*> byAction;
    for (Shortcut& sc : all) {
        const auto it = byAction.find(sc.action);
        if (it == byAction.end()) {
            list.push_back(std::move(sc));
            byAction.emplace(list.back().action, &list.back());
            continue;
        }
        Shortcut& foundSc = *it->second;
        IF_ASSERT_FAILED(foundSc.context == sc.context)
        { }
        foundSc.sequences.insert(foundSc.sequences.end(), sc.sequences.begin(), sc.sequences.end());
    }
}

ShortcutList ShortcutsRegister::filterAdditionalShortcuts(
    const ShortcutList& list, AdditionalShortcuts& additional) const
{
    ShortcutList toWrite = list;
    for (auto& [context, extra] : additional) {
        for (Shortcut& record : extra) {
            const Shortcut cleared = clearedOf(record.action);
            for (const Shortcut& sc : list) {
                if (sc == cleared) {
                    record = cleared;
                    toWrite.remove(cleared);
                    break;
                }
            }
        }
    }
    return toWrite;
}

const ShortcutList& ShortcutsRegister::shortcuts() const
{
    return m_shortcuts;
}

Ret ShortcutsRegister::setShortcuts(const ShortcutList& shortcuts)
{
    if (shortcuts == m_shortcuts) {
        return make_ok();
    }

    // Worked on a copy: a failed write must leave the extra lists as they were.
    AdditionalShortcuts additional = m_additionalShortcuts;
    ShortcutList toWrite = filterAdditionalShortcuts(shortcuts, additional);
    // Bindings of actions not registered yet stay in the user's file.
    for (const Shortcut& kept : m_unknownUserShortcuts) {
        if (!findShortcut(toWrite, kept.action).isValid()) {
            toWrite.push_back(kept);
        }
    }

    const auto& config = m_configuration();
    if (!config || !writeToFile(toWrite, config->shortcutsUserAppDataPath())) {
        return make_ret(Ret::Code::UnknownError);
    }

    m_additionalShortcuts = std::move(additional);
    std::erase_if(toWrite, [this](const Shortcut& sc) {
        return std::find(m_unknownUserShortcuts.begin(), m_unknownUserShortcuts.end(), sc)
            != m_unknownUserShortcuts.end();
    });
    m_sequenceIndexValid = false;
    m_shortcuts = std::move(toWrite);
    mergeShortcuts(m_shortcuts, m_defaultShortcuts);
    mergeAdditionalShortcuts(m_shortcuts);
    m_sequenceIndexValid = false;
    m_shortcutsChanged.send();
    return make_ok();
}

void ShortcutsRegister::resetShortcuts()
{
    const auto& config = m_configuration();
    const auto& fs = m_fileSystem();
    const auto& mw = m_multiWindows();
    if (config && fs) {
        if (mw) {
            mw->lockResource(SHORTCUTS_RESOURCE_NAME);
        }
        fs->remove(config->shortcutsUserAppDataPath(), false);
        if (mw) {
            mw->notifyAboutResourceChanged(SHORTCUTS_RESOURCE_NAME);
            mw->unlockResource(SHORTCUTS_RESOURCE_NAME);
        }
    }
    reload(false);
}

brio::async::Notification ShortcutsRegister::shortcutsChanged() const
{
    return m_shortcutsChanged;
}

Ret ShortcutsRegister::setAdditionalShortcuts(const std::string& context, const ShortcutList& shortcuts)
{
    m_additionalShortcuts[context] = shortcuts;
    m_sequenceIndexValid = false;
    mergeShortcuts(m_shortcuts, m_additionalShortcuts[context]);
    m_sequenceIndexValid = false;
    m_shortcutsChanged.send();
    return make_ok();
}

const Shortcut& ShortcutsRegister::findShortcut(const ShortcutList& list, const std::string& actionCode) const
{
    static const Shortcut null;
    for (const Shortcut& sc : list) {
        if (sc.action == actionCode) {
            return sc;
        }
    }
    return null;
}

const Shortcut& ShortcutsRegister::findAliased(const ShortcutList& list, const std::string& actionCode) const
{
    const Shortcut& sc = findShortcut(list, actionCode);
    if (sc.isValid()) {
        return sc;
    }
    const auto& uiActions = m_uiActions();
    if (!uiActions) {
        return sc;
    }
    return findShortcut(list, uiActions->shortcutOwner(actionCode));
}

const Shortcut& ShortcutsRegister::shortcut(const std::string& actionCode) const
{
    return findAliased(m_shortcuts, actionCode);
}

const Shortcut& ShortcutsRegister::defaultShortcut(const std::string& actionCode) const
{
    return findAliased(m_defaultShortcuts, actionCode);
}

const std::unordered_map<std::string, std::vector<const Shortcut*>>& ShortcutsRegister::sequenceIndex() const
{
    if (!m_sequenceIndexValid) {
        m_sequenceIndex.clear();
        for (const Shortcut& sc : m_shortcuts) {
            for (const std::string& seq : sc.sequences) {
                std::vector<const Shortcut*>& holders = m_sequenceIndex[seq];
                if (holders.empty() || holders.back() != &sc) {
                    holders.push_back(&sc);
                }
            }
        }
        m_sequenceIndexValid = true;
    }
    return m_sequenceIndex;
}

bool ShortcutsRegister::isRegistered(const std::string& sequence) const
{
    return sequenceIndex().count(sequence) > 0;
}

ShortcutList ShortcutsRegister::shortcutsForSequence(const std::string& sequence) const
{
    ShortcutList list;
    const auto& index = sequenceIndex();
    if (const auto it = index.find(sequence); it != index.end()) {
        for (const Shortcut* sc : it->second) {
            list.push_back(*sc);
        }
    }
    return list;
}

Ret ShortcutsRegister::importFromFile(const io::path_t& filePath)
{
    const auto& config = m_configuration();
    const auto& fs = m_fileSystem();
    if (!config || !fs) {
        return make_ret(Ret::Code::UnknownError);
    }

    // Only a file that reads as a shortcuts file may replace the user's table.
    ShortcutList probe;
    ShortcutList unknown;
    if (const Ret exists = fs->exists(filePath); !exists) {
        LOGE() << "failed import file: " << exists.formatted();
        return exists;
    }
    if (!readFromFile(probe, filePath, &unknown)) {
        const Ret ret(static_cast<int>(Ret::Code::UnknownError), "not a shortcuts file: " + filePath.toStdString());
        LOGE() << "failed import file: " << ret.formatted();
        return ret;
    }

    const auto& mw = m_multiWindows();
    if (mw) {
        mw->lockResource(SHORTCUTS_RESOURCE_NAME);
    }
    const Ret ret = fs->copy(filePath, config->shortcutsUserAppDataPath(), true);
    if (mw) {
        if (ret) {
            mw->notifyAboutResourceChanged(SHORTCUTS_RESOURCE_NAME);
        }
        mw->unlockResource(SHORTCUTS_RESOURCE_NAME);
    }
    if (!ret) {
        LOGE() << "failed import file: " << ret.formatted();
        return ret;
    }
    reload(false);
    return make_ok();
}

Ret ShortcutsRegister::exportToFile(const io::path_t& filePath)
{
    return writeToFile(m_shortcuts, filePath) ? make_ok() : make_ret(Ret::Code::UnknownError);
}

bool ShortcutsRegister::active()
{
    return m_active;
}

void ShortcutsRegister::setActive(bool active)
{
    if (m_active == active) {
        return;
    }
    m_active = active;
    m_activeChanged.send();
}

brio::async::Notification ShortcutsRegister::activeChanged() const
{
    return m_activeChanged;
}
