// A plugin for an earlier version of the add-in plugin interface: its metadata lists the add-in class all the same.

#include <QObject>

namespace {

class TAndereInterfacePlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "nl.quorvant.Trevolo.IComPlugin/0.9" FILE "addin.json")
};

} // namespace

#include "AndereInterface.moc"
