// An add-in built against an older program, whose runtime still defined a function that it no longer does. Nothing
// of it runs before the program asks it for a class object, and then that function is called.

#include "ComPlugin.h"

#include <QObject>

namespace trevolo {
// As the older runtime declared it. No library of this program defines it.
HRESULT VerdwenenFunctie();
} // namespace trevolo

namespace {

class TVerouderdPlugin : public QObject, public trevolo::IComPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TrevoloComPlugin_iid FILE "addin.json")
    Q_INTERFACES(trevolo::IComPlugin)

public:
    trevolo::HRESULT GetClassObject(const QUuid&, const QUuid&, void** object) override {
        *object = nullptr;
        return trevolo::VerdwenenFunctie();
    }
};

} // namespace

#include "Verouderd.moc"
