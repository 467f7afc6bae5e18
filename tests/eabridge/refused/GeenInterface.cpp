// A plugin whose metadata names the add-in plugin interface, but whose class does not implement it: Q_INTERFACES was
// left out.

#include "ComPlugin.h"

#include <QObject>

namespace {

class TGeenInterfacePlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TrevoloComPlugin_iid FILE "addin.json")
};

} // namespace

#include "GeenInterface.moc"
