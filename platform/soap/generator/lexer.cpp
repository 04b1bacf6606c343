/*
 * One pass over the characters gathers tokens into the current logical line, and a newline met
 * outside brackets closes that line and appends it to the result. The bracket depth alone decides
 * whether a newline ends the line or only advances the line count. Lines without tokens are
 * dropped, so each returned line holds at least one token before its End token.
 */
#include "lexer.h"

#include "error.h"

#include <cctype>

namespace soapgen {

namespace {

bool isWordStart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// '-' belongs to a word, which makes "in-out" one token; "->" therefore needs a blank or
// punctuation before it, as in "Get() -> T".
bool isWordChar(char c) { return isWordStart(c) || c == '-' || c == '.'; }

} // namespace

std::vector<Line> tokenize(const std::string& text, int lineBase) {
    std::vector<Line> lines;
    int depth = 0;
    int lineNo = lineBase + 1;
    size_t i = 0;
    Line current;
    bool lineStarted = false; // a token was read on the current logical line
    bool atLineStart = true;

    auto finish = [&] {
        if (lineStarted) {
            current.tokens.push_back({Token::End, "", lineNo});
            lines.push_back(current);
        }
        current = Line();
        lineStarted = false;
    };

    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++lineNo;
            ++i;
            if (depth == 0) finish();
            atLineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        // Continuation lines don't get here, so the first token alone fixes the indentation and
        // the line number.
        if (atLineStart && !lineStarted) {
            current.indented = i > 0 && text[i - 1] != '\n';
            current.line = lineNo;
        }
        atLineStart = false;
        lineStarted = true;
        if (c == '"') {
            std::string value;
            ++i;
            while (true) {
                if (i >= text.size() || text[i] == '\n') throw Error(lineNo, "unterminated string");
                if (text[i] == '"') break;
                if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
                value += text[i++];
            }
            ++i;
            current.tokens.push_back({Token::String, value, lineNo});
        } else if (c == '{') {
            const size_t close = text.find('}', i);
            // Without a further newline find returns npos, the largest size_t, so the comparison
            // also works on the last line.
            if (close == std::string::npos || text.find('\n', i) < close) throw Error(lineNo, "unterminated GUID");
            current.tokens.push_back({Token::Guid, text.substr(i, close - i + 1), lineNo});
            i = close + 1;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '>') {
            current.tokens.push_back({Token::Punct, "->", lineNo});
            i += 2;
        } else if (isWordStart(c)) {
            size_t end = i;
            while (end < text.size() && isWordChar(text[end])) ++end;
            current.tokens.push_back({Token::Word, text.substr(i, end - i), lineNo});
            i = end;
        } else if (std::string("()[],;:=@").find(c) != std::string::npos) {
            // Both bracket kinds share one count; matching "(" with ")" is left to the parser.
            if (c == '(' || c == '[') ++depth;
            if (c == ')' || c == ']') {
                if (--depth < 0) throw Error(lineNo, std::string("unbalanced '") + c + "'");
            }
            current.tokens.push_back({Token::Punct, std::string(1, c), lineNo});
            ++i;
        } else {
            throw Error(lineNo, std::string("unexpected character '") + c + "'");
        }
    }
    if (depth != 0) throw Error(lineNo, "unclosed parenthesis or bracket at end of file");
    // Closes a last line that has no newline after it.
    finish();
    return lines;
}

} // namespace soapgen
