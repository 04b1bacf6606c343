#pragma once
// The local clock of the workstation, replaceable by tests.
#include <QDateTime>
#include <functional>

namespace core {

/// Current local date and time (the injected clock when one is set).
QDateTime localNow();
/// Replaces the local clock; an empty function restores the system clock.
void setLocalClock(std::function<QDateTime()> clock);

} // namespace core
