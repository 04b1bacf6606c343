#pragma once
// Writes the C++ of a checked model: a header with the unit's classes, arrays, enumerations,
// text types, interfaces and type information, and a source with the destructors, the setters of
// owned objects, the type information and the unit's initialization and finalization.
#include "model.h"

#include <ostream>
#include <string>
#include <vector>

namespace soapgen {

struct EmitOptions {
    std::string cppNamespace = "services";           ///< the unit's namespace is cppNamespace::unit
    std::string includeAs;                           ///< how the source includes the header
    std::string sourceName;                          ///< the description's file name, for the banner
    std::string settingsInclude = "services/frame/namespaces.h"; ///< declares the @settings
    std::string settingsNamespace = "services::frame";
};

/// Writes the header and the source; the destructors and setters of the classes are shared out
/// between the source and the further sources in `extraSources`, so a large unit compiles in
/// several files at once.
void emit(const Model& model, const EmitOptions& options, std::ostream& header, std::ostream& source,
          const std::vector<std::ostream*>& extraSources = {});

} // namespace soapgen
