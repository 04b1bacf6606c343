#pragma once
// The application object as owner: forms created "owned by the application" live until the module is
// unloaded, unless freed earlier.
#include <QObject>

namespace host {

/// Takes ownership of a top-level form.
void ownByApplication(QObject* object);
/// Frees every form still owned (at unload).
void freeApplicationOwned();

} // namespace host
