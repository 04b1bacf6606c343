/*
 * Validates the model of a unit and completes it in place: type words become scalars or pointers
 * to declarations, base names become base pointers, and properties get their final flags. One
 * Checker runs over the model, and the first broken rule throws an Error with its line, which can
 * leave the model partly completed. Namespaces and names are collected first because the later
 * steps look them up; classes and interfaces are checked once the declarations are resolved. The
 * pointers lead into the model's own declarations, so they hold only while those stay where they
 * are.
 */
#include "checker.h"

#include "error.h"
#include "sources.h"

#include <cctype>
#include <map>
#include <set>

namespace soapgen {

namespace {

const std::map<std::string, Scalar>& scalarWords() {
    static const std::map<std::string, Scalar> words = {
        {"text", Scalar::Text},       {"int32", Scalar::Int32},     {"int16", Scalar::Int16},
        {"byte", Scalar::Byte},       {"int64", Scalar::Int64},     {"double", Scalar::Double},
        {"boolean", Scalar::Boolean}, {"decimal", Scalar::Decimal}, {"date-time", Scalar::DateTime},
        {"variant", Scalar::Variant}, {"xml-document", Scalar::Xml},
    };
    return words;
}

bool isIdentifier(const std::string& name) {
    // The cast keeps characters above 127 from reaching isdigit as negative numbers, which is
    // undefined.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

class Checker {
public:
    Checker(Model& m) : m_(m) {}

    void run(const std::string& expectedUnit) {
        if (!isIdentifier(m_.unit) || isReserved(m_.unit)) fail(1, "'" + m_.unit + "' is not a valid unit name");
        if (!expectedUnit.empty() && m_.unit != expectedUnit)
            fail(1, "unit '" + m_.unit + "' is described in a file named for '" + expectedUnit + "'");
        namespaces();
        names();
        // Declarations may refer to ones further down because names() has indexed them all, and
        // checkClass needs the base pointers of the whole chain, so this loop ends before the next
        // begins.
        for (Decl& d : m_.decls) resolveDecl(d);
        for (Decl& d : m_.decls)
            if (d.kind == DeclKind::Class) checkClass(d);
        for (Interface& intf : m_.interfaces) checkInterface(intf);
    }

private:
    [[noreturn]] void fail(int line, const std::string& message) { throw Error(line, message); }

    void namespaces() {
        for (const Namespace& ns : m_.namespaces) {
            if (!isIdentifier(ns.alias)) fail(ns.line, "'" + ns.alias + "' is not a valid namespace name");
            if (aliases_.count(ns.alias)) fail(ns.line, "namespace '" + ns.alias + "' is declared twice");
            for (const Term& t : ns.value) {
                if (t.kind == Term::Alias && !aliases_.count(t.text))
                    fail(ns.line, "unknown namespace '" + t.text + "'");
                if (t.kind == Term::Setting && !isIdentifier(t.text))
                    fail(ns.line, "'" + t.text + "' is not a valid setting name");
            }
            // Added after its terms are checked, so an alias can build on earlier namespaces but
            // not on itself or a later one.
            aliases_.insert(ns.alias);
        }
    }

    void requireAlias(const std::string& alias, int line) {
        if (!aliases_.count(alias)) fail(line, "unknown namespace '" + alias + "'");
    }

    void names() {
        std::map<std::string, int> seen;
        auto add = [&](const std::string& name, int line) {
            if (!isIdentifier(name) || isReserved(name)) fail(line, "'" + name + "' is not a valid class or type name");
            if (name == "TRemotable" || name == "TSOAPHeader")
                fail(line, "'" + name + "' is a name of the runtime");
            // Types and interfaces share these names. On a duplicate, emplace keeps the first
            // entry, whose line goes into the message.
            auto [it, fresh] = seen.emplace(name, line);
            if (!fresh)
                fail(line, "duplicate name '" + name + "' in unit " + m_.unit + " (first declared at " + where(it->second) +
                               ")");
        };
        for (Decl& d : m_.decls) {
            add(d.name, d.line);
            // Interfaces are left out of this index, so using one as a property or parameter type
            // is an unknown kind.
            byName_[d.name] = &d;
        }
        for (const Interface& intf : m_.interfaces) add(intf.name, intf.line);
    }

    // Turns the word of a reference into a scalar or a pointer to its declaration. Scalar words
    // are tried first and win over a declaration of the same name.
    void resolve(TypeRef& ref) {
        const auto scalar = scalarWords().find(ref.word);
        if (scalar != scalarWords().end()) {
            ref.scalar = scalar->second;
            return;
        }
        const auto decl = byName_.find(ref.word);
        if (decl == byName_.end()) fail(ref.line, "unknown kind '" + ref.word + "'");
        ref.decl = decl->second;
    }

    void resolveDecl(Decl& d) {
        requireAlias(d.ns, d.line);
        if (d.kind == DeclKind::Array) {
            resolve(d.element);
            if (d.element.decl && d.element.decl->kind == DeclKind::Array)
                fail(d.line, "array '" + d.name + "' cannot hold arrays");
            if (d.element.scalar == Scalar::Xml) fail(d.line, "array '" + d.name + "' cannot hold XML documents");
        }
        if (d.kind == DeclKind::Enum) {
            if (d.members.empty()) fail(d.line, "enumeration '" + d.name + "' has no members");
            std::set<std::string> members;
            for (const auto& member : d.members) {
                if (!isIdentifier(member)) fail(d.line, "'" + member + "' is not a valid member name");
                if (!members.insert(member).second) fail(d.line, "duplicate member '" + member + "'");
            }
        }
        if (d.kind == DeclKind::Class) {
            // The two runtime classes have no declaration, so baseDecl is left alone and the walks
            // up the bases end there.
            if (d.base != "TRemotable" && d.base != "TSOAPHeader") {
                const auto base = byName_.find(d.base);
                if (base == byName_.end() || base->second->kind != DeclKind::Class)
                    fail(d.line, "unknown base class '" + d.base + "'");
                d.baseDecl = base->second;
            }
            for (Property& p : d.props) resolve(p.type);
        }
    }

    // Follows the base pointers up to TSOAPHeader or the end of the chain. If A derives from B and
    // B from A, the walk meets A again, the insertion fails and the error is raised; without the
    // set it would not end.
    bool derivesFromHeader(const Decl& d) {
        std::set<const Decl*> visited;
        for (const Decl* c = &d; c; c = c->baseDecl) {
            if (!visited.insert(c).second) fail(d.line, "class '" + d.name + "' derives from itself");
            if (c->base == "TSOAPHeader") return true;
        }
        return false;
    }

    void checkClass(Decl& d) {
        derivesFromHeader(d); // rejects inheritance cycles
        // Every member name of the class and its bases: getter, setter, stored test.
        std::map<std::string, std::string> members;
        std::set<const Decl*> visited;
        for (const Decl* c = &d; c && visited.insert(c).second; c = c->baseDecl) {
            for (const Property& p : c->props) {
                if (!isIdentifier(p.name)) fail(p.line, "'" + p.name + "' is not a valid property name");
                // A property Total takes the names Total, SetTotal, HasTotal, FTotal and
                // FTotal_Specified. A second property called SetTotal, in the same class or a
                // base, is therefore refused, as is a repeated Total.
                for (const std::string& member :
                     {p.name, "Set" + p.name, "Has" + p.name, "F" + p.name, "F" + p.name + "_Specified"}) {
                    auto [it, fresh] = members.emplace(member, p.name);
                    if (!fresh)
                        fail(p.line, "property '" + p.name + "' of '" + d.name + "' clashes with property '" +
                                         it->second + "'");
                }
            }
        }
        for (Property& p : d.props) {
            const bool isArray = p.type.decl && p.type.decl->kind == DeclKind::Array;
            // Enumerations and scalars other than Text take the other set of defaults.
            const bool refKind = isArray || p.type.scalar == Scalar::Text ||
                                 (p.type.decl && (p.type.decl->kind == DeclKind::Class ||
                                                  p.type.decl->kind == DeclKind::Text));
            // Defaults come first, then the bits the notes set, then those they clear, so a bit in
            // both ends up off. In binary, defaults 01 with set 10 and clear 01 give 10.
            p.flags = ((refKind ? p.defaultsRef : p.defaultsOther) | p.notes.set) & ~p.notes.clear;
            if (p.hasItems && !isArray) fail(p.line, "property '" + p.name + "' has an item name but is no array");
        }
    }

    void checkReg(const ParamReg& reg, int line) {
        if (!reg.ns.empty()) requireAlias(reg.ns, line);
    }

    void checkInterface(Interface& intf) {
        static const std::string hex = "0123456789abcdefABCDEF";
        const std::string& g = intf.guid;
        // The 38 characters are 36 plus the braces. With a brace at index 0, hyphens fall at 9,
        // 14, 19 and 24, giving groups of 8, 4, 4, 4 and 12 hex digits. The size test comes first,
        // so front and back are not called on an empty text.
        bool guidOk = g.size() == 38 && g.front() == '{' && g.back() == '}';
        for (size_t i = 1; guidOk && i < 37; ++i)
            guidOk = (i == 9 || i == 14 || i == 19 || i == 24) ? g[i] == '-' : hex.find(g[i]) != std::string::npos;
        if (!guidOk) fail(intf.line, "'" + g + "' is not a GUID");
        requireAlias(intf.ns, intf.line);
        for (const Term& t : intf.action)
            if (t.kind == Term::Alias) requireAlias(t.text, intf.line);
        for (const Header& h : intf.headers) {
            requireAlias(h.ns, h.line);
            // The class may derive from TSOAPHeader directly or through its bases; resolveDecl has
            // already set the base pointers.
            const auto cls = byName_.find(h.className);
            if (cls == byName_.end() || cls->second->kind != DeclKind::Class || !derivesFromHeader(*cls->second))
                fail(h.line, "header class '" + h.className + "' is no class of the unit derived from TSOAPHeader");
        }
        std::set<std::string> ops;
        for (Operation& op : intf.ops) {
            if (!isIdentifier(op.name)) fail(op.line, "'" + op.name + "' is not a valid operation name");
            if (!ops.insert(op.name).second)
                fail(op.line, "operation '" + op.name + "' is declared twice in '" + intf.name + "'");
            // Started afresh for the operation, so parameter names may repeat between operations.
            std::set<std::string> params;
            for (Param& p : op.params) {
                if (!isIdentifier(p.name)) fail(p.line, "'" + p.name + "' is not a valid parameter name");
                if (!params.insert(p.name).second) fail(p.line, "parameter '" + p.name + "' is declared twice");
                resolve(p.type);
                checkReg(p.reg, p.line);
            }
            if (op.hasResult) resolve(op.result);
            // Method information, a return name and a result go together: the information needs
            // the other two, and a result registration needs the information.
            if (op.hasInfo && op.returnName.empty()) fail(op.line, "method information without a return name");
            if (op.hasInfo && !op.hasResult) fail(op.line, "method information for an operation without result");
            if (op.resultReg.present && !op.hasInfo)
                fail(op.line, "a result is registered under its return name, which needs method information");
            checkReg(op.resultReg, op.line);
        }
    }

    Model& m_;
    std::set<std::string> aliases_;
    // Points into the model's declarations; resolve and resolveDecl copy these pointers into the
    // model.
    std::map<std::string, Decl*> byName_;
};

} // namespace

// Matching is exact and case counts: class is refused, Class is not.
bool isReserved(const std::string& name) {
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
        "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
        "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default",
        "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false",
        "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
        "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
        "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
        "volatile", "wchar_t", "while", "xor", "xor_eq",
        // names the generated code uses in a unit's namespace
        "meta", "Initialization", "Finalization",
    };
    return words.count(name) > 0;
}

void check(Model& model, const std::string& expectedUnit) { Checker(model).run(expectedUnit); }

// Applies the same name test as a check run, and before the assignment, so a refused name leaves
// the model as it was.
void renameUnit(Model& model, const std::string& unit) {
    if (!isIdentifier(unit) || isReserved(unit)) throw Error(1, "'" + unit + "' is not a valid unit name");
    model.unit = unit;
}

} // namespace soapgen
