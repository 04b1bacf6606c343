/*
 * Defines the root's virtual destructor out of line, in one translation unit.
 */
#include "platform/soap/remotable.h"

namespace soap {

TRemotable::~TRemotable() = default;

} // namespace soap
