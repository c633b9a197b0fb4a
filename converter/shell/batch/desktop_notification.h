#pragma once

#include <QString>

// Shows a short desktop notification (freedesktop notifications over the
// session bus). Where no notification service runs, nothing happens and
// nothing waits. Interface thread only.
void NotifyDesktop(const QString& summary, const QString& body);
