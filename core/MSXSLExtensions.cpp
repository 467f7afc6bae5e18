/*
 * Maps ids to UUIDs; an id in GUID form is returned unchanged.
 */
#include "MSXSLExtensions.h"

#include "Helpers.h"

namespace trevolo {

QString TMSXSLExtensions::GetUUID(const QString& id) {
    // The id is tested with braces around it but returned without them.
    if (IsGuidString(u'{' + id + u'}')) {
        return id;
    }
    auto it = FUUIDMap.constFind(id);
    if (it == FUUIDMap.constEnd()) {
        it = FUUIDMap.insert(id, NewUuidString());
    }
    return it.value();
}

} // namespace trevolo
