#pragma once
// Splits a model description into logical lines of tokens. '#' starts a comment; a line that
// leaves a parenthesis or bracket open continues on the next one; a line that starts with
// white space belongs to the block opened by the last unindented line.
#include <string>
#include <vector>

namespace soapgen {

struct Token {
    enum Kind { Word, String, Guid, Punct, End } kind;
    std::string text; ///< a String without its quotes and escapes; a Punct: ( ) [ ] , ; : = -> @
    int line = 0;
};

struct Line {
    bool indented = false;
    int line = 0;
    std::vector<Token> tokens; ///< ends with an End token
};

/// Lines are numbered from lineBase + 1 (see sources.h).
std::vector<Line> tokenize(const std::string& text, int lineBase = 0);

} // namespace soapgen
