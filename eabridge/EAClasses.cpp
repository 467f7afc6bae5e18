/*
 * Implements the late-bound members of a repository, package, project, element and collection.
 * Each class has a static table that maps dispIds to member methods. Each member reads its
 * arguments from TMemberArgs through arg and out, which raise EOleSysError for a wrong count, a
 * wrong type or a null out variable. Interfaces given through out arguments get an added reference
 * for the caller. One process-wide package is made at static initialization, and the repository's
 * GetElementByGuid answers from it.
 */
#include "EAClasses.h"

#include "Helpers.h"
#include "XmlHelpers.h"

#include <QLoggingCategory>

namespace trevolo {

namespace {

// Where the program's notes for a debugger go: silent unless asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcDebugOutput, "trevolo.debugoutput", QtInfoMsg)

TMemberArg& argument(TMemberArgs& args, int position) {
    // Positions count from 1: position 1 is args[0], and 0 or any position past the end gives
    // DISP_E_BADPARAMCOUNT.
    if (position < 1 || position > int(args.size())) {
        throw EOleSysError(DISP_E_BADPARAMCOUNT);
    }
    return args[std::size_t(position - 1)];
}

// Argument `position` as the member's declaration has it: an input value, or the pointer to the caller's variable.
template <class T> T& arg(TMemberArgs& args, int position) {
    // get_if is null when the argument holds another alternative. For example, arg<QString> on an
    // argument that holds a QString* raises DISP_E_TYPEMISMATCH.
    T* value = std::get_if<T>(&argument(args, position));
    if (value == nullptr) {
        throw EOleSysError(DISP_E_TYPEMISMATCH);
    }
    return *value;
}

// The caller's variable of an out argument.
template <class T> T& out(TMemberArgs& args, int position) {
    // An out argument is stored as the T* alternative, so a null pointer means the caller gave no
    // variable.
    T* variable = arg<T*>(args, position);
    if (variable == nullptr) {
        throw EOleSysError(E_POINTER);
    }
    return *variable;
}

// Hands an interface to an out argument with a reference of the caller's own. Members take their out variables
// before they count anything, so that a wrong argument leaves no reference behind.
template <class I> void* counted(I* object) {
    object->AddRef();
    return object;
}

} // namespace

void ClearArgument(TMemberArgs& args, int position, TClearKind kind) {
    // With any kind other than Variant, a QString* argument is emptied, and anything else must be
    // a void* out variable, which is set to null.
    if (kind == TClearKind::Variant) {
        out<QVariant>(args, position) = QVariant();
        return;
    }
    TMemberArg& value = argument(args, position);
    if (std::holds_alternative<QString*>(value)) {
        out<QString>(args, position).clear();
    } else {
        out<void*>(args, position) = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Repository

TEADualRepository::TEADualRepository() : FProject(new TEADualProject), FProjectIntf(FProject) {}

TEADualRepository::~TEADualRepository() {
    OnAddWindow = nullptr;
    OnAddTab = nullptr;
    OnRemoveWindow = nullptr;
    OnRemoveTab = nullptr;
    FContextItem = nullptr;
    FProjectIntf = nullptr;
}

// The first list pairs a dispId with its member method. The entries of the second list hold a
// dispId, an argument position and, once, a TClearKind. The table is built once, on the first
// call.
const TMemberTable<TEADualRepository>& TEADualRepository::Members() {
    static const TMemberTable<TEADualRepository> table{
        {
            {16, &TEADualRepository::GetProjectMember},
            {23, &TEADualRepository::CloseAddinsMember},
            {49, &TEADualRepository::AddTabMember},
            {55, &TEADualRepository::GetElementByGuidMember},
            {58, &TEADualRepository::GetContextItemMember},
            {82, &TEADualRepository::GetFixedOneMember},
            {85, &TEADualRepository::RemoveTabMember},
            {123, &TEADualRepository::AddWindowMember},
            {132, &TEADualRepository::RemoveWindowMember},
        },
        {
            {88, 4},
            {129, 4},
            {142, 5},
            {143, 5},
            {158, 4, TClearKind::Variant},
            {163, 4},
            {165, 4},
            {168, 4},
        },
    };
    return table;
}

void TEADualRepository::GetProjectMember(TMemberArgs& args) {
    void*& result = out<void*>(args, 1);
    // The explicit IDualProject converts the object pointer to that interface before it becomes
    // void*, so the caller receives the interface's address.
    result = counted<IDualProject>(FProject);
}

void TEADualRepository::CloseAddinsMember(TMemberArgs&) {
    // Does nothing except this note, which the category hides unless it is enabled.
    qCDebug(lcDebugOutput, "EACLASSES: CloseAddins");
}

void TEADualRepository::RaiseAddWindow(const TAddWindowEvent& event, TMemberArgs& args) {
    // Argument 1 is the name, argument 2 the control id, and argument 3 the out object.
    const QString name = arg<QString>(args, 1);
    const QString controlId = arg<QString>(args, 2);
    void*& result = out<void*>(args, 3);
    // Set to null first, so the caller gets null when there is no handler or the handler leaves
    // obj empty.
    result = nullptr;
    if (event) {
        ComPtr<IUnknown> obj;
        event(this, name, controlId, obj);
        // detach passes the handler's reference to the caller without adding one.
        result = obj.detach();
    }
}

void TEADualRepository::AddTabMember(TMemberArgs& args) {
    RaiseAddWindow(OnAddTab, args);
}

void TEADualRepository::AddWindowMember(TMemberArgs& args) {
    RaiseAddWindow(OnAddWindow, args);
}

void TEADualRepository::GetElementByGuidMember(TMemberArgs& args) {
    const QString guid = arg<QString>(args, 1);
    void*& result = out<void*>(args, 2);
    result = nullptr;
    // Only the package's own guid text finds an element; any other guid gives a null result and
    // S_OK.
    if (guid == PackageGuidText) {
        IDualElement* element = nullptr;
        // Cleared so that OleCheck reports only what GetElement itself left in the record.
        SetErrorInfo(std::nullopt);
        OleCheck(ModelPackageIntf->GetElement(&element));
        // GetElement's out reference is passed on as it is, with no further AddRef.
        result = element;
    }
}

void TEADualRepository::GetContextItemMember(TMemberArgs& args) {
    void*& item = out<void*>(args, 1);
    item = nullptr;
    if (FContextItem) {
        // The second out argument is fetched only when there is an item, so without one its type
        // and pointer go unchecked.
        std::int32_t& objectType = out<std::int32_t>(args, 2);
        item = counted(FContextItem.get());
        objectType = PackageObjectType;
    }
}

void TEADualRepository::GetFixedOneMember(TMemberArgs& args) {
    out<std::int32_t>(args, 1) = 1;
}

void TEADualRepository::RemoveTabMember(TMemberArgs& args) {
    const QString name = arg<QString>(args, 1);
    if (OnRemoveTab) {
        OnRemoveTab(this, name);
    }
}

void TEADualRepository::RemoveWindowMember(TMemberArgs& args) {
    const QVariant name = arg<QVariant>(args, 1);
    // Fetched before the handler runs. If VarToStr raises for a list or object name, removed stays
    // as the caller left it.
    VARIANT_BOOL& removed = out<VARIANT_BOOL>(args, 2);
    if (OnRemoveWindow) {
        OnRemoveWindow(this, VarToStr(name));
    }
    // Reported as removed even when no handler is set.
    removed = VARIANT_TRUE;
}

// ---------------------------------------------------------------------------------------------------------------
// Package

TEADualPackage::TEADualPackage() : FElement(new TEADualElement) {}

const TMemberTable<TEADualPackage>& TEADualPackage::Members() {
    static const TMemberTable<TEADualPackage> table{
        {
            {1, &TEADualPackage::GetNameMember},
            {11, &TEADualPackage::GetPackageGuidMember},
            {43, &TEADualPackage::GetElementMember},
            {62, &TEADualPackage::GetKeywordListMember},
        },
        {},
    };
    return table;
}

void TEADualPackage::GetNameMember(TMemberArgs& args) {
    // Without a package element this gives the default name; otherwise it gives the text of the
    // element's mim:naam node.
    out<QString>(args, 1) =
        FPackageElement.isNull() ? DefaultPackageName : SelectNodeText(FPackageElement, QStringLiteral("mim:naam"));
}

void TEADualPackage::GetPackageGuidMember(TMemberArgs& args) {
    out<QString>(args, 1) = PackageGuidText;
}

void TEADualPackage::GetElementMember(TMemberArgs& args) {
    void*& result = out<void*>(args, 1);
    result = counted(FElement.get());
}

void TEADualPackage::GetKeywordListMember(TMemberArgs& args) {
    out<QString>(args, 1) = PackageKeywords;
}

// ---------------------------------------------------------------------------------------------------------------
// Project

const TMemberTable<TEADualProject>& TEADualProject::Members() {
    static const TMemberTable<TEADualProject> table{
        {
            {28, &TEADualProject::ExportPackageMember},
            {34, &TEADualProject::GetFixedGuidTextMember},
        },
        {
            {37, 5},
            {44, 4},
            {62, 4},
            {63, 5},
            {68, 9},
            {76, 7},
            {78, 4},
            {92, 4},
            {94, 4},
            {95, 4},
        },
    };
    return table;
}

void TEADualProject::ExportPackageMember(TMemberArgs& args) {
    // The file name is argument 7. Argument 8 is cleared before the handler check, so it is
    // emptied even when nothing is exported.
    const QString fileName = arg<QString>(args, 7);
    ClearArgument(args, 8, TClearKind::Pointer);
    // With no handler the call succeeds and writes no file.
    if (!OnModelXML) {
        return;
    }
    QString modelXml;
    OnModelXML(this, modelXml);
    // An empty text is a transformation that gave nothing: no file with only a byte-order mark is left behind.
    if (modelXml.isEmpty()) {
        throw ETransformError(ExportEmptyMessage);
    }
    WriteUserFile(fileName, modelXml);
}

void TEADualProject::GetFixedGuidTextMember(TMemberArgs& args) {
    // Only argument 2 is written; argument 1 is not read.
    out<QString>(args, 2) = ProjectXmlGuidText;
}

// ---------------------------------------------------------------------------------------------------------------
// Element and collection

const TMemberTable<TEADualElement>& TEADualElement::Members() {
    static const TMemberTable<TEADualElement> table{{{11, &TEADualElement::GetCollectionMember}}, {}};
    return table;
}

void TEADualElement::GetCollectionMember(TMemberArgs& args) {
    void*& result = out<void*>(args, 1);
    // Each call makes a new collection, and the caller holds it through the counted reference.
    result = counted<IDualCollection>(new TEADualCollection);
}

const TMemberTable<TEADualCollection>& TEADualCollection::Members() {
    static const TMemberTable<TEADualCollection> table{{{1, &TEADualCollection::GetCountMember}}, {}};
    return table;
}

void TEADualCollection::GetCountMember(TMemberArgs& args) {
    // The collection is always empty.
    out<std::int16_t>(args, 1) = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The process-wide package

TEADualPackage* ModelPackage = nullptr;
// Holds the package's reference for the process; ModelPackage is the same object as its class, for
// direct access.
ComPtr<IDualPackage> ModelPackageIntf;

namespace {
struct TModelPackageLife {
    // Runs during static initialization of this file, before any member can ask for the package.
    TModelPackageLife() {
        ModelPackage = new TEADualPackage;
        ModelPackageIntf = ComPtr<IDualPackage>(ModelPackage);
    }
    ~TModelPackageLife() {
        // The raw pointer is cleared before the reference is released, so nothing reaches the
        // object through it afterwards.
        ModelPackage = nullptr;
        ModelPackageIntf = nullptr; // the add-in may still hold it; then it goes with the add-in's last reference
    }
};
const TModelPackageLife modelPackageLife;
} // namespace

} // namespace trevolo
