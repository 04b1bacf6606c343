#pragma once
// The parsed form of a service-model description (see format.md).
#include <string>
#include <vector>

namespace soapgen {

/// A namespace value: a concatenation of literals, settings and other namespaces.
struct Term {
    enum Kind { Literal, Setting, Alias } kind;
    std::string text;
};
using ValueExpr = std::vector<Term>;

struct Namespace {
    std::string alias;
    ValueExpr value;
    int line = 0;
};

enum class Scalar { None, Text, Int32, Int16, Byte, Int64, Double, Boolean, Decimal, DateTime, Variant, Xml };

struct Decl;

/// A kind as written: a scalar word or the name of a type of the unit.
struct TypeRef {
    std::string word;
    int line = 0;
    Scalar scalar = Scalar::None; ///< set when resolved to a scalar kind
    const Decl* decl = nullptr;   ///< set when resolved to a type of the unit
};

/// Flag notes of a property: bits to set and to clear on top of the defaults.
struct FlagNotes {
    unsigned set = 0;
    unsigned clear = 0;
};

struct Property {
    std::string name;
    TypeRef type;
    FlagNotes notes;
    unsigned defaultsRef = 0;   ///< defaults for text, array and complex properties when declared
    unsigned defaultsOther = 0; ///< defaults for every other kind when declared
    bool hasItems = false;
    std::string items;
    int line = 0;
    unsigned flags = 0; ///< computed after resolution
};

enum class DeclKind { Class, Array, Enum, Text };

struct Decl {
    DeclKind kind = DeclKind::Class;
    std::string name;    ///< C++ / registered name
    std::string xmlName; ///< XML name (external name when it differs from `name`)
    std::string ns;      ///< namespace alias
    std::string base;    ///< Class: base class name (TRemotable, TSOAPHeader or a class of the unit)
    bool isElement = false;
    std::vector<Property> props;      ///< Class
    std::vector<std::string> members; ///< Enum: C++ names
    std::vector<std::string> memberTexts; ///< Enum: XML texts, in the order of `members`
    TypeRef element;                  ///< Array
    int line = 0;
    const Decl* baseDecl = nullptr; ///< resolved base when it is a class of the unit
};

enum class Direction { In, InOut, Out };

/// Registration of a parameter or result: namespace, item name and flags.
struct ParamReg {
    bool present = false;
    std::string ns;
    std::string items;
    unsigned flags = 0;
};

struct Param {
    std::string name;
    TypeRef type;
    Direction direction = Direction::In;
    ParamReg reg;
    int line = 0;
};

struct Operation {
    std::string name;
    std::vector<Param> params;
    bool hasResult = false;
    TypeRef result;
    bool hasInfo = false;
    std::string returnName;
    unsigned resultFlags = 0;
    ParamReg resultReg;
    int line = 0;
};

struct Header {
    std::string className;
    std::string name;
    std::string ns;
    std::string methodType; ///< hmtAll, hmtRequest or hmtResponse
    bool required = false;
    int line = 0;
};

struct Interface {
    std::string name;
    std::string guid;
    std::string ns;
    bool hasEncoding = false;
    std::string encoding;
    bool hasAction = false;
    ValueExpr action;
    bool document = false;
    bool hasResults = false;  ///< `results`: method information for the operations that follow
    std::string resultSuffix; ///< their return name is the operation's name followed by this
    unsigned resultFlags = 0;
    ParamReg resultReg;
    std::vector<Header> headers;
    std::vector<Operation> ops;
    int line = 0;
};

struct Model {
    std::string file;
    std::string unit;
    std::vector<Namespace> namespaces;
    std::vector<Decl> decls; ///< in declaration order, which is also the registration order
    std::vector<Interface> interfaces;
};

} // namespace soapgen
