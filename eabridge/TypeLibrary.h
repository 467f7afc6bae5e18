#pragma once

// The program's own type library: the names, identifiers and attributes of the automation interfaces and classes the
// program declares, as the program reports them. It is data compiled into the program, standing in for the binary
// type-library resource that other platforms embed in an executable.

#include "Com.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace trevolo {

enum class TTypeKind {
    Interface,     // an interface derived from IUnknown
    DualInterface, // a dual dispatch interface
    CoClass,
};

// Type flags, with their usual values.
enum TTypeFlag : std::uint32_t {
    TYPEFLAG_FCANCREATE = 0x2,
    TYPEFLAG_FDUAL = 0x40,
    TYPEFLAG_FOLEAUTOMATION = 0x100,
    TYPEFLAG_FDISPATCHABLE = 0x1000,
};

enum class TSysKind { Win16, Win32, Mac, Win64 };

struct TParamDesc {
    QString Name;
    QString Type;
    bool In = true;
};

struct TFuncDesc {
    QString Name;
    std::int32_t DispId = 0;
    int VtableSlot = 0;
    QList<TParamDesc> Params;
    QString ResultType;
};

// An interface a class implements, or the one an interface extends.
struct TImplTypeDesc {
    QString Name;
    QUuid Guid;
    bool IsDefault = false;
};

struct TTypeInfo {
    TTypeKind Kind = TTypeKind::Interface;
    QString Name;
    QUuid Guid;
    std::uint32_t TypeFlags = 0;
    QString HelpString;
    QList<TImplTypeDesc> ImplTypes;
    QList<TFuncDesc> Funcs;
    int MajorVersion = 0;
    int MinorVersion = 0;

    const TFuncDesc* FindFunc(std::int32_t dispId) const;
    const TFuncDesc* FindFunc(const QString& name) const; // case-insensitive, as late binding compares names
};

struct TImportedLibrary {
    QString FileName;
    QUuid LibId;
    int MajorVersion = 0;
    int MinorVersion = 0;
};

struct TTypeLib {
    QString Name;
    QUuid LibId;
    int MajorVersion = 0;
    int MinorVersion = 0;
    std::uint32_t Lcid = 0;
    TSysKind SysKind = TSysKind::Win64;
    QList<TImportedLibrary> Imports;
    QList<TTypeInfo> TypeInfos; // in the library's order

    // Null when the library declares no type of that GUID.
    const TTypeInfo* GetTypeInfoOfGuid(const QUuid& guid) const;
};

// The library "Trevolo", LIBID {B8E69349-D374-49E0-B34F-54FD679B9C19}, version 1.0, locale 1033.
const TTypeLib& LoadTypeLibFromProgram();

inline constexpr QUuid LIBID_Trevolo = Guid("B8E69349-D374-49E0-B34F-54FD679B9C19");

} // namespace trevolo
