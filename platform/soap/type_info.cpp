/*
 * Defines the constant descriptors of the runtime's own types, the factories that some of them
 * point to, and the walk up a class's ancestors. A descriptor's address is its identity, so
 * inheritsFrom compares pointers and each object is defined once, here.
 */
#include "platform/soap/type_info.h"

#include "platform/soap/soap_header.h"
#include "platform/soap/xs_values.h"

namespace soap {

bool TypeInfo::inheritsFrom(const TypeInfo& other) const {
    // Follows base only for classes, where it is the parent; for an array it is the element type,
    // and following it would make an array pass as a descendant of its element.
    for (const TypeInfo* t = this; t; t = t->kind == TypeKind::Class ? t->base : nullptr)
        if (t == &other) return true;
    return false;
}

namespace {
constexpr const char kRuntimeUnit[] = "InvokeRegistry";
TRemotable* createHeader() { return new soap::TSOAPHeader; }
TRemotable* createDateTime() { return new soap::TXSDateTime; }
TRemotable* createDecimal() { return new soap::TXSDecimal; }
} // namespace

namespace meta {
// With constinit these objects exist before any dynamic initialisation, so static initialisers in
// other units can use them.
constinit const TypeInfo String{TypeKind::Scalar, "string", kRuntimeUnit};
constinit const TypeInfo Integer{TypeKind::Scalar, "Integer", kRuntimeUnit};
constinit const TypeInfo SmallInt{TypeKind::Scalar, "SmallInt", kRuntimeUnit};
constinit const TypeInfo Byte{TypeKind::Scalar, "Byte", kRuntimeUnit};
constinit const TypeInfo Int64{TypeKind::Scalar, "Int64", kRuntimeUnit};
constinit const TypeInfo Double{TypeKind::Scalar, "Double", kRuntimeUnit};
constinit const TypeInfo Boolean{TypeKind::Scalar, "Boolean", kRuntimeUnit};
constinit const TypeInfo Variant{TypeKind::Scalar, "Variant", kRuntimeUnit};
constinit const TypeInfo XMLDocument{TypeKind::Scalar, "IXMLDocument", kRuntimeUnit};
constinit const TypeInfo TRemotable{TypeKind::Class, "TRemotable", kRuntimeUnit};
// The nulls and zeros stand for no properties and no members, and are needed to reach create, the
// last field.
constinit const TypeInfo TSOAPHeader{TypeKind::Class, "TSOAPHeader", kRuntimeUnit, &meta::TRemotable,
                                     nullptr, 0, nullptr, 0, &createHeader};
constinit const TypeInfo TXSDateTime{TypeKind::Class, "TXSDateTime", kRuntimeUnit, &meta::TRemotable,
                                     nullptr, 0, nullptr, 0, &createDateTime};
constinit const TypeInfo TXSDecimal{TypeKind::Class, "TXSDecimal", kRuntimeUnit, &meta::TRemotable,
                                    nullptr, 0, nullptr, 0, &createDecimal};
} // namespace meta

} // namespace soap
