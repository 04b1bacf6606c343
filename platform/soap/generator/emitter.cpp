#include "emitter.h"

#include "checker.h"

#include <map>
#include <set>
#include <sstream>

namespace soapgen {

namespace {

constexpr size_t kTypesPerProcedure = 100;

std::string literal(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

std::string qstr(const std::string& text) { return "QStringLiteral(" + literal(text) + ")"; }

std::string cxxName(const std::string& name) { return isReserved(name) ? name + "_" : name; }

class Emitter {
public:
    Emitter(const Model& m, const EmitOptions& o) : m_(m), o_(o), unitNs_("::" + o.cppNamespace + "::" + m.unit) {}

    void header(std::ostream& h);
    void source(std::ostream& s, const std::vector<std::ostream*>& extraSources);

private:
    std::string qual(const std::string& name) const { return unitNs_ + "::" + name; }
    std::string metaOf(const std::string& name) const { return unitNs_ + "::meta::" + name; }

    static bool isObject(const TypeRef& t) {
        return t.scalar == Scalar::Decimal || t.scalar == Scalar::DateTime ||
               (t.decl && t.decl->kind == DeclKind::Class);
    }
    static bool isObjectArray(const TypeRef& t) {
        return t.decl && t.decl->kind == DeclKind::Array && isObject(t.decl->element);
    }
    static bool byValue(const TypeRef& t) {
        switch (t.scalar) {
        case Scalar::Int32: case Scalar::Int16: case Scalar::Byte: case Scalar::Int64:
        case Scalar::Double: case Scalar::Boolean: case Scalar::Decimal: case Scalar::DateTime:
            return true;
        default:
            return t.decl && (t.decl->kind == DeclKind::Class || t.decl->kind == DeclKind::Enum);
        }
    }

    /// The C++ type of a value of this kind (a pointer for objects).
    std::string type(const TypeRef& t) const {
        switch (t.scalar) {
        case Scalar::Text: return "QString";
        case Scalar::Int32: return "int";
        case Scalar::Int16: return "qint16";
        case Scalar::Byte: return "quint8";
        case Scalar::Int64: return "qint64";
        case Scalar::Double: return "double";
        case Scalar::Boolean: return "bool";
        case Scalar::Decimal: return "soap::TXSDecimal*";
        case Scalar::DateTime: return "soap::TXSDateTime*";
        case Scalar::Variant: return "QVariant";
        case Scalar::Xml: return "soap::IXMLDocumentPtr";
        case Scalar::None: break;
        }
        return qual(t.decl->name) + (t.decl->kind == DeclKind::Class ? "*" : "");
    }
    /// The object class of an object kind.
    std::string objectClass(const TypeRef& t) const {
        const std::string p = type(t);
        return p.substr(0, p.size() - 1);
    }
    std::string inParam(const TypeRef& t) const { return byValue(t) ? type(t) : "const " + type(t) + "&"; }

    std::string metaRef(const TypeRef& t) const {
        switch (t.scalar) {
        case Scalar::Text: return "&soap::meta::String";
        case Scalar::Int32: return "&soap::meta::Integer";
        case Scalar::Int16: return "&soap::meta::SmallInt";
        case Scalar::Byte: return "&soap::meta::Byte";
        case Scalar::Int64: return "&soap::meta::Int64";
        case Scalar::Double: return "&soap::meta::Double";
        case Scalar::Boolean: return "&soap::meta::Boolean";
        case Scalar::Decimal: return "&soap::meta::TXSDecimal";
        case Scalar::DateTime: return "&soap::meta::TXSDateTime";
        case Scalar::Variant: return "&soap::meta::Variant";
        case Scalar::Xml: return "&soap::meta::XMLDocument";
        case Scalar::None: break;
        }
        return "&" + metaOf(t.decl->name);
    }
    std::string baseClass(const Decl& d) const {
        if (d.base == "TRemotable") return "soap::TRemotable";
        if (d.base == "TSOAPHeader") return "soap::TSOAPHeader";
        return qual(d.base);
    }
    std::string baseMeta(const Decl& d) const {
        if (d.base == "TRemotable") return "&soap::meta::TRemotable";
        if (d.base == "TSOAPHeader") return "&soap::meta::TSOAPHeader";
        return "&" + metaOf(d.base);
    }
    static std::string getter(const Property& p, const Decl& d) {
        return isReserved(p.name) || p.name == d.name ? p.name + "_" : p.name;
    }
    static bool ownsObjects(const Decl& d) {
        for (const Property& p : d.props)
            if (isObject(p.type) || isObjectArray(p.type)) return true;
        return false;
    }

    std::string value(const ValueExpr& v) const {
        std::string out;
        for (const Term& t : v) {
            if (!out.empty()) out += " + ";
            if (t.kind == Term::Literal) out += qstr(t.text);
            else if (t.kind == Term::Setting) out += "QString::fromUtf8(" + o_.settingsNamespace + "::" + t.text + ")";
            else out += "ns_" + t.text + "()";
        }
        return out.empty() ? "QString()" : out;
    }
    std::string attributes(const ParamReg& r) const {
        if (!r.ns.empty() && !r.items.empty())
            return "QStringLiteral(\"[Namespace=\\\"\") + ns_" + r.ns + "() + " +
                   qstr("\", ArrayItemName=\"" + r.items + "\"]");
        if (!r.ns.empty()) return "QStringLiteral(\"[Namespace=\\\"\") + ns_" + r.ns + "() + " + qstr("\"]");
        if (!r.items.empty()) return qstr("[ArrayItemName=\"" + r.items + "\"]");
        return "QString()";
    }

    void classDefinition(std::ostream& h, const Decl& d) const;
    void interfaceDefinition(std::ostream& h, const Interface& intf) const;
    void classMembers(std::ostream& s, const Decl& d) const;
    void typeInfo(std::ostream& s) const;
    void registration(std::ostream& s) const;

    const Model& m_;
    const EmitOptions& o_;
    std::string unitNs_;
};

void Emitter::header(std::ostream& h) {
    h << "// Generated by soapgen from " << o_.sourceName << ". Do not edit.\n"
      << "#pragma once\n\n"
      << "#include \"platform/soap/invokable.h\"\n"
      << "#include \"platform/soap/remotable.h\"\n"
      << "#include \"platform/soap/soap_header.h\"\n"
      << "#include \"platform/soap/type_info.h\"\n"
      << "#include \"platform/soap/xs_values.h\"\n\n"
      << "#include <QString>\n#include <QVariant>\n#include <memory>\n#include <vector>\n\n"
      << "namespace " << o_.cppNamespace << "::" << m_.unit << " {\n\n";

    // Every class is declared ahead of the definitions, so properties may refer to any of them.
    for (const Decl& d : m_.decls)
        if (d.kind == DeclKind::Class) h << "class " << d.name << ";\n";
    h << "\n";
    for (const Decl& d : m_.decls) {
        if (d.kind != DeclKind::Enum) continue;
        h << "enum class " << d.name << " {";
        for (size_t i = 0; i < d.members.size(); ++i) h << (i ? ", " : " ") << cxxName(d.members[i]);
        h << " };\n";
    }
    for (const Decl& d : m_.decls)
        if (d.kind == DeclKind::Text) h << "using " << d.name << " = QString;\n";
    for (const Decl& d : m_.decls)
        if (d.kind == DeclKind::Array) h << "using " << d.name << " = std::vector<" << type(d.element) << ">;\n";
    h << "\n";

    // Class definitions, each after its base.
    std::set<std::string> done;
    size_t remaining = 0;
    for (const Decl& d : m_.decls) remaining += d.kind == DeclKind::Class;
    while (remaining > 0) {
        for (const Decl& d : m_.decls) {
            if (d.kind != DeclKind::Class || done.count(d.name)) continue;
            if (d.baseDecl && !done.count(d.baseDecl->name)) continue;
            classDefinition(h, d);
            done.insert(d.name);
            --remaining;
        }
    }
    for (const Interface& intf : m_.interfaces) interfaceDefinition(h, intf);

    h << "/// The unit's initialization: registers its interfaces and types with the SOAP runtime the\n"
      << "/// first time it runs (run-once counter) and returns true; later calls do nothing and\n"
      << "/// return false.\n"
      << "bool Initialization();\n"
      << "/// The unit's finalization: steps the run-once counter back; withdraws nothing.\n"
      << "void Finalization();\n\n"
      << "namespace meta {\n";
    for (const Decl& d : m_.decls) h << "extern const soap::TypeInfo " << d.name << ";\n";
    for (const Interface& intf : m_.interfaces) h << "extern const soap::InterfaceInfo " << intf.name << ";\n";
    h << "} // namespace meta\n\n} // namespace " << o_.cppNamespace << "::" << m_.unit << "\n";
}

void Emitter::classDefinition(std::ostream& h, const Decl& d) const {
    h << "class " << d.name << " : public " << baseClass(d) << " {\npublic:\n";
    if (ownsObjects(d)) h << "    ~" << d.name << "() override;\n";
    for (const Property& p : d.props) {
        const bool optional = p.flags & 0x1;
        const std::string name = getter(p, d), field = "F" + p.name, t = type(p.type);
        const std::string mark = optional ? " " + field + "_Specified = true;" : "";
        if (isObject(p.type)) {
            const std::string owned = "std::unique_ptr<" + objectClass(p.type) + ">";
            h << "    " << t << " " << name << "() const { return " << field << "; }\n"
              << "    [[nodiscard]] " << owned << " Set" << p.name << "(" << owned << " Value);\n"
              << "    [[nodiscard]] " << owned << " Take" << p.name << "();\n";
        } else if (isObjectArray(p.type)) {
            const std::string owned = "std::vector<std::unique_ptr<" + objectClass(p.type.decl->element) + ">>";
            h << "    const " << t << "& " << name << "() const { return " << field << "; }\n"
              << "    [[nodiscard]] " << owned << " Set" << p.name << "(" << owned << " Value);\n"
              << "    [[nodiscard]] " << owned << " Take" << p.name << "();\n";
        } else {
            h << "    " << inParam(p.type) << " " << name << "() const { return " << field << "; }\n"
              << "    void Set" << p.name << "(" << inParam(p.type) << " Value) { " << field << " = Value;" << mark
              << " }\n";
        }
        if (optional) h << "    bool Has" << p.name << "() const { return " << field << "_Specified; }\n";
    }
    if (!d.props.empty()) h << "\nprivate:\n";
    for (const Property& p : d.props) {
        h << "    " << type(p.type) << " F" << p.name << "{};\n";
        if (p.flags & 0x1) h << "    bool F" << p.name << "_Specified = false;\n";
    }
    h << "};\n\n";
}

void Emitter::interfaceDefinition(std::ostream& h, const Interface& intf) const {
    h << "class " << intf.name << " : public soap::IInvokable {\npublic:\n";
    for (const Operation& op : intf.ops) {
        const std::string name = isReserved(op.name) || op.name == intf.name ? op.name + "_" : op.name;
        h << "    virtual " << (op.hasResult ? type(op.result) : "void") << " " << name << "(";
        for (size_t i = 0; i < op.params.size(); ++i) {
            const Param& p = op.params[i];
            h << (i ? ", " : "")
              << (p.direction == Direction::In ? inParam(p.type) : type(p.type) + "&") << " " << cxxName(p.name);
        }
        h << ") = 0;\n";
    }
    h << "};\n\n";
}

void Emitter::classMembers(std::ostream& s, const Decl& d) const {
    if (ownsObjects(d)) {
        // Arrays of objects first, then single objects, each group in declaration order.
        s << d.name << "::~" << d.name << "() {\n";
        for (const Property& p : d.props)
            if (isObjectArray(p.type)) s << "    soap::FreeArray(F" << p.name << ");\n";
        for (const Property& p : d.props)
            if (isObject(p.type)) s << "    soap::FreeObject(F" << p.name << ");\n";
        s << "}\n\n";
    }
    for (const Property& p : d.props) {
        const std::string mark = (p.flags & 0x1) ? "    F" + p.name + "_Specified = true;\n" : "";
        if (isObject(p.type) || isObjectArray(p.type)) {
            const std::string owned = isObject(p.type)
                                          ? "std::unique_ptr<" + objectClass(p.type) + ">"
                                          : "std::vector<std::unique_ptr<" + objectClass(p.type.decl->element) + ">>";
            const std::string kind = isObject(p.type) ? "Object" : "Array";
            s << owned << " " << d.name << "::Set" << p.name << "(" << owned << " Value) {\n"
              << mark << "    return soap::Adopt" << kind << "(F" << p.name << ", std::move(Value));\n}\n\n"
              << owned << " " << d.name << "::Take" << p.name << "() { return soap::Take" << kind << "(F" << p.name
              << "); }\n\n";
        }
    }
}

void Emitter::typeInfo(std::ostream& s) const {
    const std::string unit = literal(m_.unit);
    s << "namespace {\nnamespace gen {\n\n";
    for (const Decl& d : m_.decls) {
        if (d.kind == DeclKind::Class) {
            s << "soap::TRemotable* create_" << d.name << "() { return new " << qual(d.name) << "; }\n";
            if (!d.props.empty()) {
                s << "constinit const soap::PropInfo props_" << d.name << "[] = {\n";
                for (const Property& p : d.props)
                    s << "    {" << literal(p.name) << ", " << metaRef(p.type) << ", 0x" << std::hex << p.flags
                      << std::dec << "},\n";
                s << "};\n";
            }
        } else if (d.kind == DeclKind::Enum) {
            s << "constinit const char* const members_" << d.name << "[] = {";
            for (size_t i = 0; i < d.memberTexts.size(); ++i) s << (i ? ", " : "") << literal(d.memberTexts[i]);
            s << "};\n";
        }
    }
    for (const Interface& intf : m_.interfaces) {
        for (const Operation& op : intf.ops) {
            if (op.params.empty()) continue;
            s << "constinit const soap::ParamDesc params_" << intf.name << "_" << op.name << "[] = {\n";
            for (const Param& p : op.params)
                s << "    {" << literal(p.name) << ", " << metaRef(p.type) << ", soap::ParamDirection::"
                  << (p.direction == Direction::In ? "In" : p.direction == Direction::InOut ? "InOut" : "Out")
                  << "},\n";
            s << "};\n";
        }
        if (intf.ops.empty()) continue;
        s << "constinit const soap::MethodDesc methods_" << intf.name << "[] = {\n";
        for (const Operation& op : intf.ops)
            s << "    {" << literal(op.name) << ", "
              << (op.params.empty() ? "nullptr" : "params_" + intf.name + "_" + op.name) << ", " << op.params.size()
              << ", " << (op.hasResult ? metaRef(op.result) : "nullptr") << "},\n";
        s << "};\n";
    }
    s << "\n} // namespace gen\n} // namespace\n\n"
      << "namespace " << o_.cppNamespace << "::" << m_.unit << "::meta {\n\n";
    for (const Decl& d : m_.decls) {
        s << "constinit const soap::TypeInfo " << d.name << "{";
        switch (d.kind) {
        case DeclKind::Class:
            s << "soap::TypeKind::Class, " << literal(d.name) << ", " << unit << ", " << baseMeta(d) << ", "
              << (d.props.empty() ? "nullptr" : "::gen::props_" + d.name) << ", " << d.props.size()
              << ", nullptr, 0, &::gen::create_" << d.name;
            break;
        case DeclKind::Array:
            s << "soap::TypeKind::Array, " << literal(d.name) << ", " << unit << ", " << metaRef(d.element);
            break;
        case DeclKind::Enum:
            s << "soap::TypeKind::Enumeration, " << literal(d.name) << ", " << unit << ", nullptr, nullptr, 0, "
              << "::gen::members_" << d.name << ", " << d.members.size();
            break;
        case DeclKind::Text:
            s << "soap::TypeKind::Text, " << literal(d.name) << ", " << unit << ", &soap::meta::String";
            break;
        }
        s << "};\n";
    }
    for (const Interface& intf : m_.interfaces)
        s << "constinit const soap::InterfaceInfo " << intf.name << "{" << literal(intf.name) << ", " << unit << ", "
          << literal(intf.guid) << ", " << (intf.ops.empty() ? "nullptr" : "::gen::methods_" + intf.name) << ", "
          << intf.ops.size() << "};\n";
    s << "\n} // namespace " << o_.cppNamespace << "::" << m_.unit << "::meta\n\n";
}

void Emitter::registration(std::ostream& s) const {
    s << "namespace {\n\nint InitializationCount = 0;\n\n";
    // A unit that includes a family's shared namespace file may leave some of them unused.
    for (const Namespace& ns : m_.namespaces)
        s << "[[maybe_unused]] QString ns_" << ns.alias << "() { return " << value(ns.value) << "; }\n";
    s << "\n";

    // Method and parameter information and type registrations are tables that one loop walks:
    // long runs of registration calls compile slowly.
    std::set<std::string> withTable; // the interfaces with method or parameter information
    for (const Interface& intf : m_.interfaces)
        for (const Operation& op : intf.ops) {
            bool any = op.hasInfo || op.resultReg.present;
            for (const Param& p : op.params) any |= p.reg.present;
            if (any) withTable.insert(intf.name);
        }
    const bool operationTables = !withTable.empty();
    if (operationTables) {
        s << "struct OperationRegistration {\n"
          << "    const char* operation;\n"
          << "    bool method;         ///< RegisterMethodInfo (name: the return-name attribute), else RegisterParamInfo\n"
          << "    const char* name;\n"
          << "    QString (*ns)();     ///< the parameter's namespace, if any\n"
          << "    const char* items;   ///< the parameter's array item name, if any\n"
          << "    unsigned flags;\n"
          << "};\n\n"
          << "QString paramAttributes(const OperationRegistration& r) {\n"
          << "    if (r.ns && r.items)\n"
          << "        return QStringLiteral(\"[Namespace=\\\"\") + r.ns() + QStringLiteral(\"\\\", ArrayItemName=\\\"\") +\n"
          << "               QString::fromUtf8(r.items) + QStringLiteral(\"\\\"]\");\n"
          << "    if (r.ns) return QStringLiteral(\"[Namespace=\\\"\") + r.ns() + QStringLiteral(\"\\\"]\");\n"
          << "    if (r.items) return QStringLiteral(\"[ArrayItemName=\\\"\") + QString::fromUtf8(r.items) + QStringLiteral(\"\\\"]\");\n"
          << "    return QString();\n"
          << "}\n\n"
          << "void registerOperations(soap::TInvokableClassRegistry& inv, const soap::InterfaceInfo& intf,\n"
          << "                        const OperationRegistration* list, size_t count) {\n"
          << "    for (const OperationRegistration* r = list; r != list + count; ++r) {\n"
          << "        const QString operation = QString::fromUtf8(r->operation), name = QString::fromUtf8(r->name);\n"
          << "        if (r->method)\n"
          << "            inv.RegisterMethodInfo(intf, operation, QString(), name, r->flags);\n"
          << "        else\n"
          << "            inv.RegisterParamInfo(intf, operation, name, QString(), paramAttributes(*r), r->flags);\n"
          << "    }\n"
          << "}\n\n";
        const auto row = [&](const Operation& op, bool method, const std::string& name, const ParamReg& reg,
                             unsigned flags) {
            s << "    {" << literal(op.name) << ", " << (method ? "true" : "false") << ", " << literal(name) << ", "
              << (reg.ns.empty() ? "nullptr" : "&ns_" + reg.ns) << ", "
              << (reg.items.empty() ? "nullptr" : literal(reg.items)) << ", " << flags << "},\n";
        };
        for (const Interface& intf : m_.interfaces) {
            if (!withTable.count(intf.name)) continue;
            s << "const OperationRegistration operations_" << intf.name << "[] = {\n";
            for (const Operation& op : intf.ops) {
                if (op.hasInfo) row(op, true, "[ReturnName=\"" + op.returnName + "\"]", ParamReg(), op.resultFlags);
                for (const Param& p : op.params)
                    if (p.reg.present) row(op, false, p.name, p.reg, p.reg.flags);
                if (op.resultReg.present) row(op, false, op.returnName, op.resultReg, op.resultReg.flags);
            }
            s << "};\n\n";
        }
    }

    if (!m_.interfaces.empty()) {
        s << "void RegisterInterfaces(soap::TInvokableClassRegistry& inv) {\n";
        for (const Interface& intf : m_.interfaces) {
            s << "    inv.RegisterInterface(meta::" << intf.name << ", ns_" << intf.ns << "(), "
              << (intf.hasEncoding ? qstr(intf.encoding) : "QString()") << ", QString(), QString());\n";
            if (intf.hasAction)
                s << "    inv.RegisterDefaultSOAPAction(meta::" << intf.name << ", " << value(intf.action) << ");\n";
            if (intf.document) s << "    inv.RegisterInvokeOptions(meta::" << intf.name << ", soap::ioDocument);\n";
        }
        for (const Interface& intf : m_.interfaces)
            for (const Header& h : intf.headers)
                s << "    inv.RegisterHeaderClass(meta::" << intf.name << ", meta::" << h.className << ", "
                  << qstr(h.name) << ", ns_" << h.ns << "(), soap::THeaderMethodType::" << h.methodType << ", "
                  << (h.required ? "true" : "false") << ");\n";
        for (const Interface& intf : m_.interfaces)
            if (withTable.count(intf.name))
                s << "    registerOperations(inv, meta::" << intf.name << ", operations_" << intf.name
                  << ", std::size(operations_" << intf.name << "));\n";
        s << "}\n\n";
    }

    if (!m_.decls.empty())
        s << "struct TypeRegistration {\n"
          << "    enum Call { Class, Info, ItemName } call; ///< RegisterXSClass, RegisterXSInfo, RegisterExternalPropName\n"
          << "    const soap::TypeInfo* type;\n"
          << "    QString (*ns)();\n"
          << "    const char* name;     ///< the registered name, or the property of an item name\n"
          << "    const char* external; ///< the external name, or the item-name attribute\n"
          << "};\n\n"
          << "void registerTypes(soap::TRemotableTypeRegistry& rem, const TypeRegistration* list, size_t count) {\n"
          << "    for (const TypeRegistration* r = list; r != list + count; ++r) {\n"
          << "        const QString name = QString::fromUtf8(r->name);\n"
          << "        const QString external = r->external ? QString::fromUtf8(r->external) : QString();\n"
          << "        switch (r->call) {\n"
          << "        case TypeRegistration::Class:\n"
          << "            rem.RegisterXSClass(*r->type, r->ns(), name, external, false, soap::TObjMultiOptions::ocDefault);\n"
          << "            break;\n"
          << "        case TypeRegistration::Info: rem.RegisterXSInfo(*r->type, r->ns(), name, external); break;\n"
          << "        case TypeRegistration::ItemName: rem.RegisterExternalPropName(*r->type, name, external); break;\n"
          << "        }\n"
          << "    }\n"
          << "}\n\n";
    size_t procedures = 0;
    for (size_t first = 0; first < m_.decls.size(); first += kTypesPerProcedure) {
        const std::string table = "types" + std::to_string(++procedures);
        s << "const TypeRegistration " << table << "[] = {\n";
        for (size_t i = first; i < m_.decls.size() && i < first + kTypesPerProcedure; ++i) {
            const Decl& d = m_.decls[i];
            const std::string ext = d.xmlName != d.name ? literal(d.xmlName) : "nullptr";
            s << "    {TypeRegistration::" << (d.kind == DeclKind::Class ? "Class" : "Info") << ", &meta::" << d.name
              << ", &ns_" << d.ns << ", " << literal(d.name) << ", " << ext << "},\n";
            if (d.kind == DeclKind::Class)
                for (const Property& p : d.props)
                    if (p.hasItems)
                        s << "    {TypeRegistration::ItemName, &meta::" << d.name << ", nullptr, " << literal(p.name)
                          << ", " << literal("[ArrayItemName=\"" + p.items + "\"]") << "},\n";
        }
        s << "};\n\n"
          << "void RegisterTypes" << procedures << "(soap::TRemotableTypeRegistry& rem) {\n"
          << "    registerTypes(rem, " << table << ", std::size(" << table << "));\n}\n\n";
    }
    s << "} // namespace\n\n"
      << "bool Initialization() {\n"
      << "    if (InitializationCount-- != 0) return false;\n";
    if (!m_.interfaces.empty()) s << "    RegisterInterfaces(soap::InvRegistry());\n";
    for (size_t i = 1; i <= procedures; ++i) s << "    RegisterTypes" << i << "(soap::RemClassRegistry());\n";
    s << "    return true;\n}\n\nvoid Finalization() { ++InitializationCount; }\n\n";
}

void Emitter::source(std::ostream& s, const std::vector<std::ostream*>& extraSources) {
    bool settings = false;
    for (const Namespace& ns : m_.namespaces)
        for (const Term& t : ns.value) settings |= t.kind == Term::Setting;
    for (const Interface& intf : m_.interfaces)
        for (const Term& t : intf.action) settings |= t.kind == Term::Setting;

    s << "// Generated by soapgen from " << o_.sourceName << ". Do not edit.\n"
      << "#include \"" << o_.includeAs << "\"\n\n"
      << "#include \"platform/soap/invokable_registry.h\"\n"
      << "#include \"platform/soap/remotable_registry.h\"\n\n"
      << "#include <iterator>\n";
    if (settings) s << "#include \"" << o_.settingsInclude << "\"\n";
    s << "\n";
    typeInfo(s);
    // The classes' members, shared out in equal runs between this source and the extra sources.
    std::vector<const Decl*> classes;
    for (const Decl& d : m_.decls)
        if (d.kind == DeclKind::Class) classes.push_back(&d);
    const size_t files = extraSources.size() + 1, run = (classes.size() + files - 1) / files;
    for (size_t k = 1; k < files; ++k) {
        std::ostream& p = *extraSources[k - 1];
        p << "// Generated by soapgen from " << o_.sourceName << ". Do not edit.\n"
          << "#include \"" << o_.includeAs << "\"\n\n"
          << "namespace " << o_.cppNamespace << "::" << m_.unit << " {\n\n";
        for (size_t i = k * run; i < classes.size() && i < (k + 1) * run; ++i) classMembers(p, *classes[i]);
        p << "} // namespace " << o_.cppNamespace << "::" << m_.unit << "\n";
    }
    s << "namespace " << o_.cppNamespace << "::" << m_.unit << " {\n\n";
    for (size_t i = 0; i < classes.size() && i < run; ++i) classMembers(s, *classes[i]);
    registration(s);
    s << "} // namespace " << o_.cppNamespace << "::" << m_.unit << "\n";
}

} // namespace

void emit(const Model& model, const EmitOptions& options, std::ostream& header, std::ostream& source,
          const std::vector<std::ostream*>& extraSources) {
    Emitter e(model, options);
    e.header(header);
    e.source(source, extraSources);
}

} // namespace soapgen
