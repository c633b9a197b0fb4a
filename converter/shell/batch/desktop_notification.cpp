/*
 * Sends one freedesktop Notify call over the session bus. It returns early when there is no bus,
 * no bus interface or no registered notification service, so a call is never made where nothing
 * would take it.
 */
#include "converter/shell/batch/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

void NotifyDesktop(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return;
    if (!bus.interface()->isServiceRegistered(kService).value()) return;
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                       kService, QStringLiteral("Notify"));
    // The Notify arguments in order: application name, replaced id 0 (a new notification), icon
    // name, summary, body, no actions, no hints, and expiry -1, which leaves the timeout to the
    // server.
    notify << QStringLiteral("Quillon Audio Converter") << 0u << QStringLiteral("audio-x-generic")
           << summary << body << QStringList() << QVariantMap() << -1;
    bus.send(notify);  // no answer awaited: a busy service must not hold up the window
}
