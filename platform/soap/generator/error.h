#pragma once
// A fault in a model description, reported as file:line and the reason.
#include <stdexcept>
#include <string>

namespace soapgen {

struct Error : std::runtime_error {
    Error(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

} // namespace soapgen
