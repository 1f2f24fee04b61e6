#pragma once

#include <memory>

#include <QObject>
#include <QTimer>

#include "mg3audio/isystemaudiodeviceslistener.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace mg::mg3audio {
// Watches udev for "sound" events and sends one notification 500 ms after the first of a burst.
class LinuxSystemAudioDevicesListener : public QObject, public ISystemAudioDevicesListener
{
public:
    static constexpr int DebounceMs = 500;

    LinuxSystemAudioDevicesListener();
    ~LinuxSystemAudioDevicesListener() override;

    void startListening() override;
    void stopListening() override;
    brio::async::Notification devicesChanged() const override;

    bool isListening() const { return m_monitor != nullptr; }

private:
    void onEvents();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_debounce;
    std::shared_ptr<brio::async::Notification> m_devicesChanged;
};
} // namespace mg::mg3audio
