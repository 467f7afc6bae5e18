// An add-in that needs a library of its own, which was not copied along with it.

#include "ComPlugin.h"

#include <QObject>

int VerdwenenHulp();

namespace {

class TZonderHulpPlugin : public QObject, public trevolo::IComPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TrevoloComPlugin_iid FILE "addin.json")
    Q_INTERFACES(trevolo::IComPlugin)

public:
    trevolo::HRESULT GetClassObject(const QUuid&, const QUuid&, void** object) override {
        *object = nullptr;
        return VerdwenenHulp() == 0 ? trevolo::CLASS_E_CLASSNOTAVAILABLE : trevolo::E_FAIL;
    }
};

} // namespace

#include "ZonderHulp.moc"
