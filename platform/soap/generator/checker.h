#pragma once
// Resolves the names of a parsed model and checks it: every name a model uses must be declared,
// every class, array, enumeration, text type and interface of a unit must have its own name, and
// the names must make valid C++. Faults throw Error.
#include "model.h"

namespace soapgen {

void check(Model& model, const std::string& expectedUnit);

/// Gives a checked model another unit name: one description generated as a second unit that
/// differs from the first only in its name.
void renameUnit(Model& model, const std::string& unit);

/// C++ keywords (and names the generated code reserves) that a member cannot bear as it is.
bool isReserved(const std::string& name);

} // namespace soapgen
