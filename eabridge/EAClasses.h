#pragma once

// The small object model of the modelling tool that the program serves a hosted add-in, backed by the open model:
// a repository whose events bring the add-in's window, tab and export requests to the main window; one package that
// stands for the whole model; the repository's project, which exports the model; the package's one element and
// empty collections.
//
// Each class implements one of the program's own interfaces (from which IDispatch is answered) and one of the
// modelling tool's interfaces, whose members it serves by index: a few active members, a few clearing members that
// set one out argument to zero, and no-op members that return S_OK and write nothing. Every member runs under the
// failure guard: an exception becomes E_UNEXPECTED (or the result code it carries) with the thread's error record
// naming the class's own interface.

#include "ComObj.h"
#include "EAInterfaces.h"
#include "XmlDom.h"

#include <functional>
#include <vector>

namespace trevolo {

class TEADualRepository;
class TEADualProject;

using TAddWindowEvent = std::function<void(TEADualRepository* sender, const QString& windowName,
                                           const QString& controlId, ComPtr<IUnknown>& obj)>;
using TRemoveWindowEvent = std::function<void(TEADualRepository* sender, const QString& windowName)>;
using TModelXMLEvent = std::function<void(TEADualProject* sender, QString& modelXml)>;

inline const QString DefaultPackageName = QStringLiteral("Informatiemodel");
inline const QString PackageGuidText = QStringLiteral("PackageGUID");
inline const QString PackageKeywords = QStringLiteral("informatiemodel,basismodel");
inline const QString ProjectXmlGuidText = QStringLiteral("XMLGUID");
// The object type that the context-item member reports for the package.
inline constexpr std::int32_t PackageObjectType = 5;

// How a clearing member sets its out argument to zero.
enum class TClearKind {
    Pointer, // an out interface or text: nil, or the empty text
    Variant, // an out VARIANT: empty
};

// Which members of a class's modelling-tool interface do something; every other index is a no-op.
template <class D> struct TMemberTable {
    struct TActive {
        int Index;
        void (D::*Body)(TMemberArgs& args);
    };
    struct TClearing {
        int Index;
        int Argument;
        TClearKind Kind = TClearKind::Pointer;
    };
    std::vector<TActive> Active;
    std::vector<TClearing> Clearing;
};

// Sets argument `position` (counted from 1) to zero as `kind` says; raises when the caller gave no such variable.
void ClearArgument(TMemberArgs& args, int position, TClearKind kind);

template <class Derived, class Own, class Tool> class TEAObject : public TAutoObject<Own, Tool> {
public:
    HRESULT CallMember(int index, TMemberArgs& args) override {
        return this->SafeCall([&] {
            if (index < 0 || index >= Tool::MemberCount) {
                throw EOleSysError(DISP_E_MEMBERNOTFOUND);
            }
            const TMemberTable<Derived>& table = Derived::Members();
            for (const auto& active : table.Active) {
                if (active.Index == index) {
                    (static_cast<Derived*>(this)->*active.Body)(args);
                    return;
                }
            }
            for (const auto& clearing : table.Clearing) {
                if (clearing.Index == index) {
                    ClearArgument(args, clearing.Argument, clearing.Kind);
                    return;
                }
            }
        });
    }
};

class TEADualRepository final : public TEAObject<TEADualRepository, IEADualRepository, IDualRepository> {
public:
    TEADualRepository();

    TAddWindowEvent OnAddWindow;
    TAddWindowEvent OnAddTab;
    TRemoveWindowEvent OnRemoveWindow;
    TRemoveWindowEvent OnRemoveTab;
    // What the context-item member answers; set once when the add-in is started.
    const ComPtr<IDispatch>& ContextItem() const { return FContextItem; }
    void SetContextItem(ComPtr<IDispatch> item) { FContextItem = std::move(item); }
    TEADualProject* Project() const { return FProject; }

    static const TMemberTable<TEADualRepository>& Members();

private:
    ~TEADualRepository() override;
    void GetProjectMember(TMemberArgs& args);
    void CloseAddinsMember(TMemberArgs& args);
    void AddTabMember(TMemberArgs& args);
    void GetElementByGuidMember(TMemberArgs& args);
    void GetContextItemMember(TMemberArgs& args);
    void GetFixedOneMember(TMemberArgs& args);
    void RemoveTabMember(TMemberArgs& args);
    void AddWindowMember(TMemberArgs& args);
    void RemoveWindowMember(TMemberArgs& args);
    void RaiseAddWindow(const TAddWindowEvent& event, TMemberArgs& args);

    ComPtr<IDispatch> FContextItem;
    TEADualProject* FProject;
    ComPtr<IEADualProject> FProjectIntf; // keeps the project alive as long as the repository lives
};

class TEADualPackage final : public TEAObject<TEADualPackage, IEADualPackage, IDualPackage> {
public:
    TEADualPackage();

    // The document element of the open model, or a null node when no model is open.
    const DomNode& PackageElement() const { return FPackageElement; }
    void SetPackageElement(DomNode element) { FPackageElement = std::move(element); }

    static const TMemberTable<TEADualPackage>& Members();

private:
    ~TEADualPackage() override = default;
    void GetNameMember(TMemberArgs& args);
    void GetPackageGuidMember(TMemberArgs& args);
    void GetElementMember(TMemberArgs& args);
    void GetKeywordListMember(TMemberArgs& args);

    DomNode FPackageElement;
    ComPtr<IDualElement> FElement;
};

class TEADualProject final : public TEAObject<TEADualProject, IEADualProject, IDualProject> {
public:
    TEADualProject() = default;

    // Gives the model's MIM XML for the export; without it the export writes nothing.
    TModelXMLEvent OnModelXML;

    static const TMemberTable<TEADualProject>& Members();

private:
    ~TEADualProject() override = default;
    void ExportPackageMember(TMemberArgs& args);
    void GetFixedGuidTextMember(TMemberArgs& args);
};

class TEADualElement final : public TEAObject<TEADualElement, IEADualElement, IDualElement> {
public:
    TEADualElement() = default;
    static const TMemberTable<TEADualElement>& Members();

private:
    ~TEADualElement() override = default;
    void GetCollectionMember(TMemberArgs& args);
};

class TEADualCollection final : public TEAObject<TEADualCollection, IEADualCollection, IDualCollection> {
public:
    TEADualCollection() = default;
    static const TMemberTable<TEADualCollection>& Members();

private:
    ~TEADualCollection() override = default;
    void GetCountMember(TMemberArgs& args);
};

// The one package that stands for the open model, made when the program starts and released when it ends: an
// uncounted reference through which the main window points it at the model, and the counted one that keeps it.
extern TEADualPackage* ModelPackage;
extern ComPtr<IDualPackage> ModelPackageIntf;

inline const QString ExportWithoutModelMessage =
    QStringLiteral("Er is geen model geopend dat kan worden geëxporteerd.");
inline const QString ExportEmptyMessage =
    QStringLiteral("Het model kon niet worden geëxporteerd: de omzetting naar MIM XML gaf geen resultaat.");

} // namespace trevolo
