#pragma once
// Reads a model description into a Model; syntax faults throw Error.
#include "model.h"

#include <string>

namespace soapgen {

Model parse(const std::string& text, const std::string& fileName);

} // namespace soapgen
