/*
 * Turns the tokenized description into a Model by recursive descent, one logical line at a time.
 * An unindented line is a statement that may open a block, and the indented lines after it add
 * properties, enumeration members or interface members to what it opened. An include runs the same
 * reader on another file, with its own selection of types and one more level of renames, and
 * appends to the same Model. Type names stay plain words here: TypeRef::scalar, TypeRef::decl and
 * Decl::baseDecl are left unset for a later step. The first fault throws Error and ends the
 * reading.
 */
#include "parser.h"

#include "error.h"
#include "lexer.h"
#include "sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace soapgen {

namespace {

/// The class renames of the includes being read, innermost last: a name written in an included
/// file is renamed by its own include first, then by each enclosing one.
std::vector<const std::map<std::string, std::string>*> renameStack;

// Each level is applied at most once, to the result of the level inside it. If the inner include
// has A = B and the outer one B = C, an A written in the inner file becomes C. A swap such as A =
// B, B = A within one include also works, because its result is not looked up again in the same
// map.
std::string renamed(std::string name) {
    for (auto it = renameStack.rbegin(); it != renameStack.rend(); ++it) {
        const auto found = (*it)->find(name);
        if (found != (*it)->end()) name = found->second;
    }
    return name;
}

/// Reads the tokens of one logical line.
class Cursor {
public:
    // Keeps a reference to the line, which must outlive the cursor and end with an End token.
    explicit Cursor(const Line& line) : line_(line) {}

    // Always a valid index, because next() does not move past the End token.
    const Token& peek() const { return line_.tokens[pos_]; }
    /// The token after the next one (the End token at the end of the line).
    const Token& peekSecond() const { return line_.tokens[atEnd() ? pos_ : pos_ + 1]; }
    bool atEnd() const { return peek().kind == Token::End; }
    bool isPunct(const char* p) const { return peek().kind == Token::Punct && peek().text == p; }
    bool isWord(const char* w) const { return peek().kind == Token::Word && peek().text == w; }
    int line() const { return peek().line; }

    const Token& next() { return line_.tokens[atEnd() ? pos_ : pos_++]; }
    [[noreturn]] void fail(const std::string& message) const { throw Error(line(), message); }

    std::string word(const char* what) {
        if (peek().kind != Token::Word) fail(std::string("expected ") + what + describe());
        return next().text;
    }
    std::string string(const char* what) {
        if (peek().kind != Token::String) fail(std::string("expected ") + what + " in double quotes" + describe());
        return next().text;
    }
    void punct(const char* p) {
        if (!isPunct(p)) fail(std::string("expected '") + p + "'" + describe());
        next();
    }
    void keyword(const char* w) {
        if (!isWord(w)) fail(std::string("expected '") + w + "'" + describe());
        next();
    }
    // Takes a punctuation mark or a bare word, but not a quoted string, so "element" in quotes is
    // not mistaken for the keyword.
    bool accept(const char* p) {
        if (isPunct(p) || isWord(p)) {
            next();
            return true;
        }
        return false;
    }
    void end() {
        if (!atEnd()) fail("unexpected '" + peek().text + "'");
    }
    // Numbers arrive as Word tokens, since a word may begin with a digit. Base 0 lets the prefix
    // choose: 10 is ten, 0x10 is sixteen and 010 is eight. Comparing `used` with the length
    // rejects trailing characters, as in 12ab, and the exceptions of stoul for no digits or too
    // large a value end in the same Error.
    unsigned number() {
        const std::string text = word("a number");
        try {
            size_t used = 0;
            const unsigned long value = std::stoul(text, &used, 0);
            if (used == text.size()) return unsigned(value);
        } catch (const std::exception&) {
        }
        throw Error(line(), "'" + text + "' is not a number");
    }

private:
    std::string describe() const { return atEnd() ? " at end of line" : ", found '" + peek().text + "'"; }

    // Copying a cursor copies only this reference and the position, which gives a cheap way to
    // look ahead.
    const Line& line_;
    size_t pos_ = 0;
};

// Consumes the rest of the line, so a value must come last in its statement. For example, tns
// "/types" gives an Alias tns followed by a Literal /types, and @Host gives a Setting. Whether an
// alias exists is not checked here.
ValueExpr valueExpr(Cursor& c) {
    ValueExpr value;
    while (!c.atEnd()) {
        if (c.peek().kind == Token::String) {
            value.push_back({Term::Literal, c.next().text});
        } else if (c.accept("@")) {
            value.push_back({Term::Setting, c.word("a setting name")});
        } else {
            value.push_back({Term::Alias, c.word("a namespace, a setting or a text")});
        }
    }
    if (value.empty()) c.fail("expected a value");
    return value;
}

// Renaming happens here, while the stack still holds the include that the name was written in;
// afterwards the file it came from is no longer known.
TypeRef typeRef(Cursor& c) {
    TypeRef ref;
    ref.line = c.line();
    ref.word = renamed(c.word("a kind"));
    return ref;
}

/// [notes] of a property: optional, required, nillable, not nillable, unbounded, unqualified,
/// reference, items "X".
void propertyNotes(Cursor& c, Property& p) {
    c.punct("[");
    while (!c.accept("]")) {
        // Separators are optional and may repeat.
        if (c.accept(",") || c.accept(";")) continue;
        const std::string w = c.word("a property note");
        // Opposite notes keep `set` and `clear` disjoint, so the last one wins: [optional,
        // required] ends with bit 0x1 in `clear` only. A bit in neither mask leaves the default in
        // force.
        if (w == "optional") p.notes.set |= 0x1, p.notes.clear &= ~0x1u;
        else if (w == "required") p.notes.clear |= 0x1, p.notes.set &= ~0x1u;
        else if (w == "nillable") p.notes.set |= 0x4, p.notes.clear &= ~0x4u;
        else if (w == "not") {
            c.keyword("nillable");
            p.notes.clear |= 0x4, p.notes.set &= ~0x4u;
        } else if (w == "unbounded") p.notes.set |= 0x2;
        else if (w == "unqualified") p.notes.set |= 0x8;
        else if (w == "reference") p.notes.set |= 0x80;
        else if (w == "items") {
            // Kept apart from the text so that an empty item name still counts as given.
            p.hasItems = true;
            p.items = c.string("an item name");
        } else c.fail("unknown property note '" + w + "'");
    }
}

/// Registration notes of a parameter or result: ns ALIAS, items "X", flags N.
bool regNote(Cursor& c, const std::string& w, ParamReg& reg) {
    // The caller has already read `w`. For an unknown word nothing more is consumed and `reg`
    // stays unchanged, so the caller can try its own notes or report the word.
    if (w == "ns") reg.ns = c.word("a namespace");
    else if (w == "items") reg.items = c.string("an item name");
    else if (w == "flags") reg.flags = c.number();
    else return false;
    reg.present = true;
    return true;
}

Param param(Cursor& c) {
    Param p;
    p.line = c.line();
    p.name = c.word("a parameter name");
    c.punct(":");
    p.type = typeRef(c);
    if (c.accept("[")) {
        while (!c.accept("]")) {
            if (c.accept(",") || c.accept(";")) continue;
            const std::string w = c.word("a parameter note");
            // Without a direction note the parameter stays In; if both are given, the later one
            // applies.
            if (w == "in-out") p.direction = Direction::InOut;
            else if (w == "out") p.direction = Direction::Out;
            else if (!regNote(c, w, p.reg)) c.fail("unknown parameter note '" + w + "'");
        }
    }
    return p;
}

// Reads NAME(params) -> KIND followed by any number of [info ...] and [param ...] groups, in
// either order. A repeated group adds to the earlier one, and a later value replaces an earlier
// value of the same note.
Operation operation(Cursor& c) {
    Operation op;
    op.line = c.line();
    op.name = c.word("an operation name");
    c.punct("(");
    if (!c.accept(")")) {
        // At least one parameter is required once "()" is ruled out, so a trailing comma before
        // ")" is an error.
        do op.params.push_back(param(c));
        while (c.accept(","));
        c.punct(")");
    }
    if (c.accept("->")) {
        op.hasResult = true;
        op.result = typeRef(c);
    }
    while (c.accept("[")) {
        const std::string what = c.word("'info' or 'param'");
        if (what == "info") {
            op.hasInfo = true;
            while (!c.accept("]")) {
                if (c.accept(",") || c.accept(";")) continue;
                const std::string w = c.word("a method note");
                if (w == "return") op.returnName = c.string("a return name");
                else if (w == "flags") op.resultFlags = c.number();
                else c.fail("unknown method note '" + w + "'");
            }
        } else if (what == "param") {
            // Set before the notes are read, so a bare [param] also registers the result, with
            // empty names and no flags.
            op.resultReg.present = true;
            while (!c.accept("]")) {
                if (c.accept(",") || c.accept(";")) continue;
                const std::string w = c.word("a result note");
                if (!regNote(c, w, op.resultReg)) c.fail("unknown result note '" + w + "'");
            }
        } else {
            c.fail("expected 'info' or 'param', found '" + what + "'");
        }
    }
    c.end();
    return op;
}

void interfaceMember(Cursor& c, Interface& intf) {
    // The second token decides, so an operation may bear the name of a setting: "header(" starts
    // an operation, while "header" followed by a word is a setting.
    const bool isOperation = c.peekSecond().kind == Token::Punct && c.peekSecond().text == "(";
    if (isOperation) {
        intf.ops.push_back(operation(c));
        Operation& op = intf.ops.back();
        // Applied as each operation is read, so operations above the `results` line are
        // unaffected. With the suffix "Result", an operation Get that has a result gets the return
        // name GetResult. Its own [info] suppresses all of this, whereas its own [param] replaces
        // only the registration.
        if (intf.hasResults && op.hasResult && !op.hasInfo) {
            op.hasInfo = true;
            op.returnName = op.name + intf.resultSuffix;
            op.resultFlags = intf.resultFlags;
            if (!op.resultReg.present) op.resultReg = intf.resultReg;
        }
        return;
    }
    const std::string w = c.word("an interface setting or an operation");
    if (w == "encoding") {
        intf.hasEncoding = true;
        intf.encoding = c.string("an encoding");
    } else if (w == "action") {
        intf.hasAction = true;
        intf.action = valueExpr(c);
    } else if (w == "results") {
        // results "SUFFIX" flags N [param ...]: the method information of every operation that
        // follows and has a result and no [info] of its own.
        intf.hasResults = true;
        intf.resultSuffix = c.string("the return name's suffix");
        c.keyword("flags");
        intf.resultFlags = c.number();
        if (c.accept("[")) {
            c.keyword("param");
            intf.resultReg.present = true;
            while (!c.accept("]")) {
                if (c.accept(",") || c.accept(";")) continue;
                const std::string note = c.word("a result note");
                if (!regNote(c, note, intf.resultReg)) c.fail("unknown result note '" + note + "'");
            }
        }
    } else if (w == "document") {
        intf.document = true;
    } else if (w == "header") {
        Header h;
        h.line = c.line();
        h.className = c.word("a header class");
        h.name = c.string("a header name");
        c.keyword("in");
        h.ns = c.word("a namespace");
        h.methodType = c.word("hmtAll, hmtRequest or hmtResponse");
        // Checked here because the Header keeps the word as text and not as an enumeration value.
        if (h.methodType != "hmtAll" && h.methodType != "hmtRequest" && h.methodType != "hmtResponse")
            c.fail("unknown header method type '" + h.methodType + "'");
        const std::string req = c.word("'required' or 'notrequired'");
        if (req != "required" && req != "notrequired") c.fail("expected 'required' or 'notrequired'");
        h.required = req == "required";
        intf.headers.push_back(h);
    } else {
        c.fail("unknown interface setting '" + w + "'");
    }
    c.end();
}

// Reads Name Kind [notes] entries separated by semicolons; the last semicolon is optional. Both
// default masks are stored because the choice between them depends on the kind, which is still an
// unresolved word at this point.
void propertyLine(Cursor& c, Decl& d, unsigned defaultsRef, unsigned defaultsOther) {
    while (!c.atEnd()) {
        if (c.accept(";")) continue;
        Property p;
        p.line = c.line();
        p.name = c.word("a property name");
        p.type = typeRef(c);
        p.defaultsRef = defaultsRef;
        p.defaultsOther = defaultsOther;
        if (c.isPunct("[")) propertyNotes(c, p);
        d.props.push_back(p);
        if (!c.atEnd()) c.punct(";");
    }
}

/// Members: Name, or Name = "XML text" where the text is no C++ name.
void enumLine(Cursor& c, Decl& d) {
    while (!c.atEnd()) {
        if (c.accept(",")) continue;
        // Both lists grow together, so index i names the same member in each. From Low, High =
        // "very high" come the members Low and High with the texts Low and very high.
        d.members.push_back(c.word("a member name"));
        d.memberTexts.push_back(c.accept("=") ? c.string("the member's XML text") : d.members.back());
    }
}

// Returns only the bits to set, so [optional, nillable] gives 0x5. A note such as required merely
// undoes an earlier optional in the same bracket, and [] gives zero.
unsigned defaultsBracket(Cursor& c) {
    Property p;
    propertyNotes(c, p);
    if (p.hasItems) c.fail("'items' is not a default");
    return p.notes.set;
}

/// "XML" in ALIAS [as NAME]
void typeHead(Cursor& c, Decl& d) {
    d.line = c.line();
    d.xmlName = c.string("an XML name");
    c.keyword("in");
    d.ns = c.word("a namespace");
    // Only the C++ name is renamed; the XML name stays as written. With rename Order = SalesOrder,
    // "Order" in tns becomes the class SalesOrder with the XML name Order.
    d.name = renamed(c.accept("as") ? c.word("a class name") : d.xmlName);
}

/// The types of an included file that an include keeps: all but those named after except, or only
/// those named after only (names as the included file writes them).
struct Selection {
    bool only = false;
    std::set<std::string> names;
    std::set<std::string> met; ///< the named types the file declares

    /// True when the type statement at `c` is left out.
    bool skips(const Cursor& c) {
        // An empty list keeps everything, which is how the top-level file is read.
        if (names.empty()) return false;
        // Looks ahead on a copy, so a type that is kept is then parsed from the start of its head.
        Cursor look = c;
        const std::string xml = look.string("an XML name");
        look.keyword("in");
        look.word("a namespace");
        const std::string name = look.accept("as") ? look.word("a class name") : xml;
        const bool named = names.count(name) != 0;
        if (named) met.insert(name);
        // With `only` false the named types are skipped; with it true the unnamed ones are. The
        // name compared is the one before renaming, and an element class shares the fate of its
        // type because the whole statement is skipped.
        return named != only;
    }
};

/// Reads the lines of the model and of the files it includes into one Model.
class Parser {
public:
    explicit Parser(Model& m) : m_(m) {}

    /// Reads the lines of one file; the types that `keep` leaves out are skipped.
    void file(const std::string& path, const std::vector<Line>& lines, Selection& keep) {
        enum class Block { None, Class, Enum, Interface, Skipped } block = Block::None;
        // An index and not a pointer, since appending to `decls` may move its elements.
        size_t currentClass = 0;
        for (const Line& line : lines) {
            Cursor c(line);
            if (line.indented) {
                switch (block) {
                case Block::Class: propertyLine(c, m_.decls[currentClass], defaultsRef_, defaultsOther_); break;
                // An enumeration statement appends exactly one declaration, so the last one is
                // still its own when its member lines arrive.
                case Block::Enum: enumLine(c, m_.decls.back()); break;
                case Block::Interface: interfaceMember(c, m_.interfaces.back()); break;
                case Block::Skipped: break;
                case Block::None: c.fail("indented line outside a complex type, enumeration or interface");
                }
                continue;
            }
            // Every unindented line closes the open block, even when it opens none itself.
            block = Block::None;
            const std::string w = c.word("a statement");
            // The unit name is shared by all files read into the Model. The first statement of the
            // top-level file must set it, and an included file, read later, must not contain
            // `unit` at all.
            if (m_.unit.empty() && w != "unit") c.fail("the description must begin with 'unit'");
            // Only type statements are filtered; namespaces, defaults, interfaces and nested
            // includes are always read. A nested include has its own selection, so this one does
            // not reach the types of that file. The Skipped block swallows the indented lines of a
            // type that was left out.
            if ((w == "complex" || w == "array" || w == "enum" || w == "text") && keep.skips(c)) {
                block = Block::Skipped;
                continue;
            }
            if (w == "unit") {
                if (!m_.unit.empty()) c.fail("a second 'unit'");
                m_.unit = c.word("a unit name");
            } else if (w == "include") {
                include(c, path);
            } else if (w == "namespace") {
                Namespace ns;
                ns.line = c.line();
                ns.alias = c.word("a namespace name");
                c.punct("=");
                ns.value = valueExpr(c);
                m_.namespaces.push_back(ns);
            } else if (w == "defaults") {
                // The first bracket holds the defaults for text, array and complex properties, the
                // second those for other kinds. They apply to the classes that follow, until the
                // next `defaults` or the end of the file.
                defaultsRef_ = defaultsBracket(c);
                defaultsOther_ = defaultsBracket(c);
            } else if (w == "complex") {
                Decl d;
                typeHead(c, d);
                std::string element;
                // The order is fixed: `element` must come before `base`.
                if (c.accept("element")) element = renamed(c.word("an element class name"));
                d.base = c.accept("base") ? renamed(c.word("a base class")) : "TRemotable";
                m_.decls.push_back(d);
                if (!element.empty()) {
                    Decl e;
                    e.kind = DeclKind::Class;
                    e.isElement = true;
                    e.name = element;
                    e.xmlName = d.xmlName;
                    e.ns = d.ns;
                    // The element class derives from the type class and has no properties of its
                    // own, while it repeats the XML name and namespace.
                    e.base = d.name;
                    e.line = d.line;
                    m_.decls.push_back(e);
                }
                // Properties belong to the type class, which precedes its element class.
                block = Block::Class;
                // If five declarations came before, a type with an element class brings the size
                // to seven, and seven minus two gives index 5, the type class.
                currentClass = m_.decls.size() - (element.empty() ? 1 : 2);
            } else if (w == "array") {
                // Arrays and text types open no block, so an indented line below one is an error.
                Decl d;
                d.kind = DeclKind::Array;
                typeHead(c, d);
                c.keyword("of");
                d.element = typeRef(c);
                m_.decls.push_back(d);
            } else if (w == "enum") {
                Decl d;
                d.kind = DeclKind::Enum;
                typeHead(c, d);
                m_.decls.push_back(d);
                block = Block::Enum;
            } else if (w == "text") {
                Decl d;
                d.kind = DeclKind::Text;
                typeHead(c, d);
                m_.decls.push_back(d);
            } else if (w == "interface") {
                Interface intf;
                intf.line = c.line();
                intf.name = c.word("an interface name");
                if (c.peek().kind != Token::Guid) c.fail("expected the interface's GUID in braces");
                // The text keeps its braces.
                intf.guid = c.next().text;
                c.keyword("in");
                intf.ns = c.word("a namespace");
                m_.interfaces.push_back(intf);
                block = Block::Interface;
            } else {
                c.fail("unknown statement '" + w + "'");
            }
            c.end();
        }
    }

private:
    /// include "FILE" [rename NAME = NAME, ...] [except NAME, ... | only NAME, ...] (each list may
    /// stand in parentheses): reads FILE (relative to the including file) as if it stood here, its
    /// class, array, enumeration and text-type names renamed and the types named after except (or all
    /// but those named after only) left out.
    void include(Cursor& c, const std::string& from) {
        // Remembered because the cursor moves on, and the faults below should point at the include
        // statement.
        const int line = c.line();
        const std::string name = c.string("a file name");
        std::map<std::string, std::string> renames;
        Selection keep;
        while (!c.atEnd()) {
            const std::string w = c.word("'rename', 'except' or 'only'");
            // A list may stand in parentheses, which lets it continue on the next lines.
            const bool list = c.accept("(");
            if (w == "rename") {
                do {
                    const std::string old = c.word("a name");
                    c.punct("=");
                    const std::string now = c.word("a name");
                    if (!renames.emplace(old, now).second) c.fail("'" + old + "' is renamed twice");
                } while (c.accept(","));
            } else if (w == "except" || w == "only") {
                // One include takes either `except` or `only`, once; `rename` lists may be
                // repeated.
                if (!keep.names.empty()) c.fail("a second list of types to leave out");
                keep.only = w == "only";
                do keep.names.insert(c.word("a name"));
                while (c.accept(","));
            } else {
                c.fail("expected 'rename', 'except' or 'only', found '" + w + "'");
            }
            if (list) c.punct(")");
        }
        // Normalizing makes spellings such as a/../b and b compare equal in the check for cycles.
        // It works on the text alone and does not resolve symbolic links.
        const std::string path = (std::filesystem::path(from).parent_path() / name).lexically_normal().string();
        // `active_` holds just the chain of includes now being read, so including a file twice in
        // succession is allowed, while a file that reaches itself again is refused before the
        // recursion can run on.
        if (std::find(active_.begin(), active_.end(), path) != active_.end())
            throw Error(line, "'" + name + "' includes itself");
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Error(line, "cannot read the included file '" + name + "'");
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<Line> lines = tokenize(text.str(), addSource(path));
        // The included file starts with the defaults in force here, and its own changes end with
        // it.
        const unsigned savedRef = defaultsRef_, savedOther = defaultsOther_;
        active_.push_back(path);
        // Pushed only after the lists are read, so the names in them are taken as written. The
        // stack points at the local map, which therefore has to be popped before this function
        // returns.
        renameStack.push_back(&renames);
        file(path, lines, keep);
        // `met` is complete only once the file has been read. A misspelt name in `except` or
        // `only` is thus reported instead of being silently ignored.
        for (const std::string& type : keep.names)
            if (!keep.met.count(type))
                throw Error(line, "'" + type + "' is " + (keep.only ? "kept" : "left out") + " but '" + name +
                                      "' declares no such type");
        renameStack.pop_back();
        active_.pop_back();
        defaultsRef_ = savedRef, defaultsOther_ = savedOther;
    }

    Model& m_;
    unsigned defaultsRef_ = 0, defaultsOther_ = 0;
    std::vector<std::string> active_;
};

} // namespace

// Registers the file name with addSource to get the base for its line numbers, as each include
// does for its own file. The returned Model still has its type names unresolved.
Model parse(const std::string& text, const std::string& fileName) {
    Model m;
    m.file = fileName;
    Parser parser(m);
    const std::vector<Line> lines = tokenize(text, addSource(fileName));
    Selection all;
    parser.file(fileName, lines, all);
    // A description that is empty or holds only comments yields no lines, so the check in file()
    // that `unit` comes first does not run for it.
    if (m.unit.empty()) throw Error(1, "the description declares no unit");
    return m;
}

} // namespace soapgen
