#pragma once
// Run-time type information of the SOAP data model: what a registry needs to know about a type
// (its identity, name and unit, and for a class its base, properties and factory) and about an
// invokable interface (GUID, name, unit and method table).
//
// Every generated type has exactly one TypeInfo object, and every interface one InterfaceInfo
// object; the registries key their entries by the address of that object, never by name, so equal
// names in different service models stay distinct types. The objects are constant data.

namespace soap {

class TRemotable;

/// XML flags of a property, a method result or a parameter.
enum : unsigned {
    IS_OPTN = 0x1,   ///< optional: may be left out; written only when its presence flag is set
    IS_UNBD = 0x2,   ///< unbounded: array items repeat directly, with no wrapping element
    IS_NLBL = 0x4,   ///< nillable: may be sent as nil
    IS_UNQL = 0x8,   ///< unqualified: element name written without a namespace
    IS_ATTR = 0x10,  ///< attribute
    IS_TEXT = 0x20,  ///< text content
    IS_ANY = 0x40,   ///< any element
    IS_REF = 0x80,   ///< reference to the global element of the property's name
    IS_QUAL = 0x100, ///< qualified
};

enum class TypeKind {
    Scalar,      ///< a built-in scalar kind (text, int32, ..., variant, XML document)
    Class,       ///< a remotable class (data classes, TXSDateTime, TXSDecimal)
    Array,       ///< a named array type; `base` is the element type
    Enumeration, ///< `members` are the member names, which are also their XML texts
    Text,        ///< a named text type; `base` is the text scalar
};

struct TypeInfo;

/// One published property of a class, in declaration order.
struct PropInfo {
    const char* name;
    const TypeInfo* type;
    unsigned flags;
};

struct TypeInfo {
    TypeKind kind;
    const char* name;
    const char* unitName;
    const TypeInfo* base = nullptr; ///< Class: parent class (none for TRemotable); Array: element type
    const PropInfo* props = nullptr; ///< Class: own properties (not the inherited ones)
    int propCount = 0;
    const char* const* members = nullptr; ///< Enumeration: member names in order
    int memberCount = 0;
    TRemotable* (*create)() = nullptr; ///< Class: creates an empty object (none for abstract roots)

    bool isClass() const { return kind == TypeKind::Class; }
    /// True when this class is `other` or derives from it.
    bool inheritsFrom(const TypeInfo& other) const;
};

enum class ParamDirection { In, InOut, Out };

struct ParamDesc {
    const char* name;
    const TypeInfo* type;
    ParamDirection direction;
};

/// One operation of an interface's method table.
struct MethodDesc {
    const char* name;
    const ParamDesc* params;
    int paramCount;
    const TypeInfo* result; ///< none for an operation without result
};

struct InterfaceInfo {
    const char* name;
    const char* unitName;
    const char* guid; ///< "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    const MethodDesc* methods;
    int methodCount;
};

/// The runtime's own types.
namespace meta {
extern const TypeInfo String;      ///< text ("string")
extern const TypeInfo Integer;     ///< int32 ("int")
extern const TypeInfo SmallInt;    ///< int16 ("short")
extern const TypeInfo Byte;        ///< byte ("unsignedByte")
extern const TypeInfo Int64;       ///< int64 ("long")
extern const TypeInfo Double;      ///< double ("double")
extern const TypeInfo Boolean;     ///< boolean ("boolean")
extern const TypeInfo Variant;     ///< variant ("anyType")
extern const TypeInfo XMLDocument; ///< XML document (no XML Schema type)
extern const TypeInfo TRemotable;
extern const TypeInfo TSOAPHeader;
extern const TypeInfo TXSDateTime; ///< date-time ("dateTime")
extern const TypeInfo TXSDecimal;  ///< decimal ("decimal")
} // namespace meta

} // namespace soap
