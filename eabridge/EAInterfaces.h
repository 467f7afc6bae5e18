#pragma once

// The modelling tool's automation interfaces as the program serves them to an add-in, and the program's own
// interfaces beside them.
//
// The modelling tool's interfaces are dual: after IUnknown's three and IDispatch's four methods come their members,
// counted from index 0 (index N is virtual table slot N + 7). Here every member is reached through CallMember with its
// index and its arguments, counted from 1 as the member's declaration counts them; the members that the add-in
// protocol uses also have a typed call under the name of their role. Late binding through IDispatch finds none of
// them: the objects answer IDispatch from the program's own interfaces, which declare no members.

#include "Com.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <variant>
#include <vector>

namespace trevolo {

// One argument of a member call: an input value, or a pointer to the caller's variable for an out value. An out
// interface is a `void*` that receives the pointer of the interface the member names, counted for the caller.
using TMemberArg = std::variant<std::monostate, QString, std::int32_t, QVariant, QString*, std::int32_t*, std::int16_t*,
                                QVariant*, void**>;
using TMemberArgs = std::vector<TMemberArg>;

class IDualCollection;
class IDualElement;
class IDualPackage;
class IDualProject;

// What the modelling tool's interfaces share: the member table reached by index.
class IDualMembers : public IDispatch {
public:
    using Base = IDispatch;
    // DISP_E_MEMBERNOTFOUND for an index the interface does not have.
    virtual HRESULT CallMember(int index, TMemberArgs& args) = 0;

protected:
    ~IDualMembers() = default;

    // A member whose last argument is an out interface of type I.
    template <class I> HRESULT CallForInterface(int index, TMemberArgs args, I** result) {
        void* raw = nullptr;
        // Room made first: growing the vector inside emplace_back makes GCC's -O3 warn about a write past the end.
        args.reserve(args.size() + 1);
        args.emplace_back(&raw);
        const HRESULT hr = CallMember(index, args);
        *result = static_cast<I*>(raw);
        return hr;
    }
};

class IDualCollection : public IDualMembers {
public:
    using Base = IDualMembers;
    static constexpr QUuid IID = Guid("4E50313C-4AC6-43C5-AB4F-CA705B1C58C3");
    static constexpr int MemberCount = 10;

    HRESULT GetCount(std::int16_t* count) {
        TMemberArgs args{count};
        return CallMember(1, args);
    }

protected:
    ~IDualCollection() = default;
};

class IDualElement : public IDualMembers {
public:
    using Base = IDualMembers;
    static constexpr QUuid IID = Guid("20073882-CCA7-4E64-BE9C-D381216A4225");
    static constexpr int MemberCount = 168;

    HRESULT GetCollection(IDualCollection** collection) { return CallForInterface(11, {}, collection); }

protected:
    ~IDualElement() = default;
};

class IDualPackage : public IDualMembers {
public:
    using Base = IDualMembers;
    static constexpr QUuid IID = Guid("9D2852E9-0EB2-44A7-BFC7-7762464D4666");
    static constexpr int MemberCount = 88;

    HRESULT GetName(QString* name) {
        TMemberArgs args{name};
        return CallMember(1, args);
    }
    HRESULT GetPackageGuid(QString* guid) {
        TMemberArgs args{guid};
        return CallMember(11, args);
    }
    HRESULT GetElement(IDualElement** element) { return CallForInterface(43, {}, element); }
    HRESULT GetKeywordList(QString* keywords) {
        TMemberArgs args{keywords};
        return CallMember(62, args);
    }

protected:
    ~IDualPackage() = default;
};

class IDualProject : public IDualMembers {
public:
    using Base = IDualMembers;
    static constexpr QUuid IID = Guid("21B32F98-442F-416A-A945-D100EC3C450F");
    static constexpr int MemberCount = 96;

    // Writes the package as the model's file into `fileName` (arguments 1 to 6 are not read).
    HRESULT ExportPackage(const QString& fileName, QString* result) {
        TMemberArgs args(6);
        args.emplace_back(fileName);
        args.emplace_back(result);
        return CallMember(28, args);
    }
    HRESULT GetFixedGuidText(QString* guid) {
        TMemberArgs args{std::monostate(), guid};
        return CallMember(34, args);
    }

protected:
    ~IDualProject() = default;
};

class IDualRepository : public IDualMembers {
public:
    using Base = IDualMembers;
    static constexpr QUuid IID = Guid("4CD2CE1E-C301-4C16-9CA2-5A7EC4478C55");
    static constexpr int MemberCount = 176;

    HRESULT GetProject(IDualProject** project) { return CallForInterface(16, {}, project); }
    HRESULT CloseAddins() {
        TMemberArgs args;
        return CallMember(23, args);
    }
    // Asks the host for a page after its view pages, holding the control `controlId`; gives that control.
    HRESULT AddTab(const QString& tabName, const QString& controlId, IUnknown** control) {
        return CallForInterface(49, {tabName, controlId}, control);
    }
    HRESULT GetElementByGuid(const QString& guid, IDualElement** element) {
        return CallForInterface(55, {guid}, element);
    }
    // The item in context and its object type.
    HRESULT GetContextItem(IDispatch** item, std::int32_t* objectType) {
        void* raw = nullptr;
        TMemberArgs args{&raw, objectType};
        const HRESULT hr = CallMember(58, args);
        *item = static_cast<IDispatch*>(raw);
        return hr;
    }
    HRESULT GetFixedOne(std::int32_t* value) {
        TMemberArgs args{value};
        return CallMember(82, args);
    }
    HRESULT RemoveTab(const QString& tabName) {
        TMemberArgs args{tabName};
        return CallMember(85, args);
    }
    // Asks the host for its side window, holding the control `controlId`; gives that control.
    HRESULT AddWindow(const QString& windowName, const QString& controlId, IUnknown** control) {
        return CallForInterface(123, {windowName, controlId}, control);
    }
    HRESULT RemoveWindow(const QVariant& windowName, VARIANT_BOOL* removed) {
        TMemberArgs args{windowName, removed};
        return CallMember(132, args);
    }

protected:
    ~IDualRepository() = default;
};

// ---------------------------------------------------------------------------------------------------------------
// The program's own interfaces (its type library declares them without members).

class IEADualRepository : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr QUuid IID = Guid("E883C32F-07C2-4422-8654-04F4114A545E");

protected:
    ~IEADualRepository() = default;
};

class IEADualPackage : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("950C6846-1433-402E-86C9-07D54A418051");

protected:
    ~IEADualPackage() = default;
};

class IEADualProject : public IUnknown {
public:
    using Base = IUnknown;
    static constexpr QUuid IID = Guid("6061D3AB-949E-4A9B-8A6C-83E90B2C85E7");

protected:
    ~IEADualProject() = default;
};

class IEADualElement : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr QUuid IID = Guid("13E118E2-79CB-4595-B3DF-6418E4B8355E");

protected:
    ~IEADualElement() = default;
};

class IEADualCollection : public IDispatch {
public:
    using Base = IDispatch;
    static constexpr QUuid IID = Guid("CFDEF66B-11F3-4214-9921-0046830BF4CC");

protected:
    ~IEADualCollection() = default;
};

// The classes of the program's type library that implement them. The program alone creates them; none can be
// created through the class registry.
inline constexpr QUuid CLASS_EADualRepository = Guid("FBD00294-CECA-43AF-90CC-0226ADC12E5C");
inline constexpr QUuid CLASS_EADualPackage = Guid("C27CBF77-F955-42F6-BCB3-6F4A58894A24");
inline constexpr QUuid CLASS_EADualProject = Guid("2A61E053-31FE-4A1D-B65B-EF941267AEDD");
inline constexpr QUuid CLASS_EADualElement = Guid("943516B1-ADBA-42D0-8BC7-F8635ECAA836");
inline constexpr QUuid CLASS_EADualCollection = Guid("30164519-BC15-4FB5-BE2A-07631977B2FC");

} // namespace trevolo
