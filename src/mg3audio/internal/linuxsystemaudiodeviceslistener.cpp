#include "mg3audio/internal/linuxsystemaudiodeviceslistener.h"

#include <libudev.h>

#include <QSocketNotifier>

#include "brio/logger/log.h"

using namespace mg::mg3audio;

LinuxSystemAudioDevicesListener::LinuxSystemAudioDevicesListener()
    : m_devicesChanged(std::make_shared<brio::async::Notification>())
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(DebounceMs);
    QObject::connect(&m_debounce, &QTimer::timeout, this, [this]() { m_devicesChanged->send(); });
}

LinuxSystemAudioDevicesListener::~LinuxSystemAudioDevicesListener()
{
    stopListening();
}

void LinuxSystemAudioDevicesListener::startListening()
{
    if (m_monitor) {
        return;
    }
    m_udev = udev_new();
    if (!m_udev) {
        LOGE() << "failed to create the udev context";
        return;
    }
    // "udev": events after udev has set the device up, so it can be opened when we rescan.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor) {
        LOGE() << "failed to create the udev monitor";
        udev_unref(m_udev);
        m_udev = nullptr;
        return;
    }
    udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "sound", nullptr);
    udev_monitor_enable_receiving(m_monitor);
    const int fd = udev_monitor_get_fd(m_monitor);

    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this]() { onEvents(); });
}

void LinuxSystemAudioDevicesListener::stopListening()
{
    // The debounce timer keeps running: a notification already due still comes.
    m_notifier.reset();
    if (m_monitor) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    if (m_udev) {
        udev_unref(m_udev);
        m_udev = nullptr;
    }
}

brio::async::Notification LinuxSystemAudioDevicesListener::devicesChanged() const
{
    return *m_devicesChanged;
}

void LinuxSystemAudioDevicesListener::onEvents()
{
    // Which device and what happened do not matter: any sound event means a rescan.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        udev_device_unref(device);
    }
    if (!m_debounce.isActive()) {
        m_debounce.start();
    }
}
