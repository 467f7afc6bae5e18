#pragma once

// The id-to-UUID rule offered to XSLT processors of other programs: an id in GUID form stays, any other id gets a
// UUID that this object remembers, so one client sees one UUID per id across its calls.

#include <QHash>
#include <QString>

namespace trevolo {

class TMSXSLExtensions {
public:
    QString GetUUID(const QString& id);

private:
    QHash<QString, QString> FUUIDMap;
};

} // namespace trevolo
