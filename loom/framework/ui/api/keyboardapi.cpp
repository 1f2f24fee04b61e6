#include "framework/ui/api/keyboardapi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWindow>

#include "brio/logger/log.h"

using namespace loom::api;

KeyboardApi::KeyboardApi(IApiEngine* e)
    : ApiObject(e)
    , m_mainWindow(static_cast<const brio::modularity::Contextable*>(this))
{ }

int KeyboardApi::keyCode(const QString& key)
{
    const QKeySequence seq = QKeySequence::fromString(key.toUpper(), QKeySequence::PortableText);
    // A name Qt does not know parses to the unknown key, which no view handles: not recognised either.
    if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown) {
        return 0;
    }
    return seq[0].toCombined();
}

Qt::KeyboardModifier KeyboardApi::modifier(const QString& mod)
{
    const QString name = mod.toUpper();
    if (name == u"SHIFT") {
        return Qt::ShiftModifier;
    }
    if (name == u"CTRL") {
        return Qt::ControlModifier;
    }
    if (name == u"ALT") {
        return Qt::AltModifier;
    }
    if (name == u"META") {
        return Qt::MetaModifier;
    }
    if (name == u"KEYPAD") {
        return Qt::KeypadModifier;
    }
    if (name == u"GROUPSWITCH") {
        return Qt::GroupSwitchModifier;
    }
    return Qt::NoModifier;
}

QObject* KeyboardApi::receiver() const
{
    if (QWindow* focus = QGuiApplication::focusWindow()) {
        return focus;
    }
    const auto& mainWindow = m_mainWindow();
    return mainWindow ? mainWindow->qWindow() : nullptr;
}

void KeyboardApi::pressKey(const QString& key, const QString& mod)
{
    LOGD() << key;
    const int code = keyCode(key);
    if (!code) {
        LOGE() << "not recognized key: " << key;
        return;
    }
    QObject* target = receiver();
    if (!target) {
        return;
    }
    QKeyEvent event(QEvent::KeyPress, code, modifier(mod), key, false, 1);
    QCoreApplication::sendEvent(target, &event);
}

void KeyboardApi::releaseKey(const QString& key, const QString& mod)
{
    LOGD() << key;
    const int code = keyCode(key);
    if (!code) {
        LOGE() << "not recognized key: " << key;
        return;
    }
    QObject* target = receiver();
    if (!target) {
        return;
    }
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, code, modifier(mod), key, false, 1));
}

void KeyboardApi::key(const QString& key, const QString& mod)
{
    pressKey(key, mod);
    releaseKey(key, mod);
}

void KeyboardApi::repeatKey(const QString& key, int count)
{
    for (int i = 0; i < count; ++i) {
        QTimer::singleShot(10, this, [this, key]() { this->key(key); });
    }
}

void KeyboardApi::text(const QString& text)
{
    for (const QChar c : text) {
        QTimer::singleShot(10, this, [this, c]() { key(QString(c)); });
    }
}
