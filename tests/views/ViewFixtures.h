#pragma once

// The small model the views are tried on (fixtures/views/references.xml), opened as the editor opens models.

#include "ModelPipeline.h"
#include "TestSupport.h"

namespace trevolo::test {

// Its ids: this prefix and two digits (01 the information model, 03 the ISBN datatype, ...).
inline const QString ViewsIdPrefix = QStringLiteral("0b7e7a10-1c2d-4e3f-8a9b-0000000000");

inline DomDocument ReferencesModel() {
    return OpenMimXmlFile(FixturePath(QStringLiteral("views/references.xml")), ModelTemplates());
}

} // namespace trevolo::test
