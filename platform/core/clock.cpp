/*
 * Gives the local time from the system clock, unless setLocalClock has stored a function in the
 * static that localClock holds.
 */
#include "platform/core/clock.h"

namespace core {
namespace {
std::function<QDateTime()>& localClock() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime localNow() {
    const auto& clock = localClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setLocalClock(std::function<QDateTime()> clock) { localClock() = std::move(clock); }

} // namespace core
