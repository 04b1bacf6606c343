#include "parser.h"

#include "error.h"
#include "lexer.h"

namespace soapgen {

namespace {

/// Reads the tokens of one logical line.
class Cursor {
public:
    explicit Cursor(const Line& line) : line_(line) {}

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

    const Line& line_;
    size_t pos_ = 0;
};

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

TypeRef typeRef(Cursor& c) {
    TypeRef ref;
    ref.line = c.line();
    ref.word = c.word("a kind");
    return ref;
}

/// [notes] of a property: optional, required, nillable, not nillable, unbounded, unqualified,
/// reference, items "X".
void propertyNotes(Cursor& c, Property& p) {
    c.punct("[");
    while (!c.accept("]")) {
        if (c.accept(",") || c.accept(";")) continue;
        const std::string w = c.word("a property note");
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
            p.hasItems = true;
            p.items = c.string("an item name");
        } else c.fail("unknown property note '" + w + "'");
    }
}

/// Registration notes of a parameter or result: ns ALIAS, items "X", flags N.
bool regNote(Cursor& c, const std::string& w, ParamReg& reg) {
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
            if (w == "in-out") p.direction = Direction::InOut;
            else if (w == "out") p.direction = Direction::Out;
            else if (!regNote(c, w, p.reg)) c.fail("unknown parameter note '" + w + "'");
        }
    }
    return p;
}

Operation operation(Cursor& c) {
    Operation op;
    op.line = c.line();
    op.name = c.word("an operation name");
    c.punct("(");
    if (!c.accept(")")) {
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
    const bool isOperation = c.peekSecond().kind == Token::Punct && c.peekSecond().text == "(";
    if (isOperation) {
        intf.ops.push_back(operation(c));
        return;
    }
    const std::string w = c.word("an interface setting or an operation");
    if (w == "encoding") {
        intf.hasEncoding = true;
        intf.encoding = c.string("an encoding");
    } else if (w == "action") {
        intf.hasAction = true;
        intf.action = valueExpr(c);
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

void enumLine(Cursor& c, Decl& d) {
    while (!c.atEnd()) {
        if (c.accept(",")) continue;
        d.members.push_back(c.word("a member name"));
    }
}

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
    d.name = c.accept("as") ? c.word("a class name") : d.xmlName;
}

} // namespace

Model parse(const std::string& text, const std::string& fileName) {
    Model m;
    m.file = fileName;
    enum class Block { None, Class, Enum, Interface } block = Block::None;
    unsigned defaultsRef = 0, defaultsOther = 0;
    size_t currentClass = 0;

    for (const Line& line : tokenize(text)) {
        Cursor c(line);
        if (line.indented) {
            switch (block) {
            case Block::Class: propertyLine(c, m.decls[currentClass], defaultsRef, defaultsOther); break;
            case Block::Enum: enumLine(c, m.decls.back()); break;
            case Block::Interface: interfaceMember(c, m.interfaces.back()); break;
            case Block::None: c.fail("indented line outside a complex type, enumeration or interface");
            }
            continue;
        }
        block = Block::None;
        const std::string w = c.word("a statement");
        if (m.unit.empty() && w != "unit") c.fail("the description must begin with 'unit'");
        if (w == "unit") {
            if (!m.unit.empty()) c.fail("a second 'unit'");
            m.unit = c.word("a unit name");
        } else if (w == "namespace") {
            Namespace ns;
            ns.line = c.line();
            ns.alias = c.word("a namespace name");
            c.punct("=");
            ns.value = valueExpr(c);
            m.namespaces.push_back(ns);
        } else if (w == "defaults") {
            defaultsRef = defaultsBracket(c);
            defaultsOther = defaultsBracket(c);
        } else if (w == "complex") {
            Decl d;
            typeHead(c, d);
            std::string element;
            if (c.accept("element")) element = c.word("an element class name");
            d.base = c.accept("base") ? c.word("a base class") : "TRemotable";
            m.decls.push_back(d);
            if (!element.empty()) {
                Decl e;
                e.kind = DeclKind::Class;
                e.isElement = true;
                e.name = element;
                e.xmlName = d.xmlName;
                e.ns = d.ns;
                e.base = d.name;
                e.line = d.line;
                m.decls.push_back(e);
            }
            // Properties belong to the type class, which precedes its element class.
            block = Block::Class;
            currentClass = m.decls.size() - (element.empty() ? 1 : 2);
        } else if (w == "array") {
            Decl d;
            d.kind = DeclKind::Array;
            typeHead(c, d);
            c.keyword("of");
            d.element = typeRef(c);
            m.decls.push_back(d);
        } else if (w == "enum") {
            Decl d;
            d.kind = DeclKind::Enum;
            typeHead(c, d);
            m.decls.push_back(d);
            block = Block::Enum;
        } else if (w == "text") {
            Decl d;
            d.kind = DeclKind::Text;
            typeHead(c, d);
            m.decls.push_back(d);
        } else if (w == "interface") {
            Interface intf;
            intf.line = c.line();
            intf.name = c.word("an interface name");
            if (c.peek().kind != Token::Guid) c.fail("expected the interface's GUID in braces");
            intf.guid = c.next().text;
            c.keyword("in");
            intf.ns = c.word("a namespace");
            m.interfaces.push_back(intf);
            block = Block::Interface;
        } else {
            c.fail("unknown statement '" + w + "'");
        }
        c.end();
    }
    if (m.unit.empty()) throw Error(1, "the description declares no unit");
    return m;
}

} // namespace soapgen
