// The headers an add-in is built against, compiled the way an add-in's author may well compile them: optimised, with
// every warning an error. Each inline call is used, so that the optimiser sees it as it would in an add-in.

#include "AddinInterface.h"
#include "ComPlugin.h"
#include "OleControl.h"

namespace trevolo::headercheck {

HRESULT UseEveryCall(IDualRepository* repository, IDualPackage* package, IDualProject* project, IDualElement* element,
                     IDualCollection* collection) {
    IDualProject* ownProject = nullptr;
    IUnknown* control = nullptr;
    IDualElement* found = nullptr;
    IDispatch* item = nullptr;
    std::int32_t type = 0;
    std::int32_t one = 0;
    VARIANT_BOOL removed = VARIANT_FALSE;
    HRESULT hr = repository->GetProject(&ownProject);
    hr |= repository->CloseAddins();
    hr |= repository->AddTab(QStringLiteral("Blad"), QStringLiteral("A.Blad"), &control);
    hr |= repository->GetElementByGuid(QStringLiteral("PackageGUID"), &found);
    hr |= repository->GetContextItem(&item, &type);
    hr |= repository->GetFixedOne(&one);
    hr |= repository->RemoveTab(QStringLiteral("Blad"));
    hr |= repository->AddWindow(QStringLiteral("Venster"), QStringLiteral("A.Venster"), &control);
    hr |= repository->RemoveWindow(QVariant(QStringLiteral("Venster")), &removed);

    QString text;
    IDualElement* packageElement = nullptr;
    hr |= package->GetName(&text);
    hr |= package->GetPackageGuid(&text);
    hr |= package->GetElement(&packageElement);
    hr |= package->GetKeywordList(&text);
    hr |= project->ExportPackage(QStringLiteral("/tmp/model.xml"), &text);
    hr |= project->GetFixedGuidText(&text);

    IDualCollection* elements = nullptr;
    std::int16_t count = 0;
    hr |= element->GetCollection(&elements);
    hr |= collection->GetCount(&count);

    const ComPtr<IDualRepository> held(repository);
    const ComPtr<IOleObject> asControl = held.As<IOleObject>();
    return asControl ? hr : hr | S_FALSE;
}

} // namespace trevolo::headercheck
