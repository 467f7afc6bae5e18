#include "Constants.h"
#include "Errors.h"
#include "Helpers.h"
#include "XmlHelpers.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

using namespace trevolo;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InitializeConstants();
    const QString title = QStringLiteral("Trevolo %1.%2").arg(VersionMajor).arg(VersionMinor);
    QApplication::setApplicationName(title);

    if (!IsVersionSupported()) {
        QMessageBox::information(nullptr, title,
                                 QStringLiteral("Deze versie van de Trevolo wordt niet meer ondersteund. Download en "
                                                "installeer een nieuwe versie."));
        return 0;
    }

    QMainWindow window;
    window.setWindowTitle(title);
    window.resize(1024, 768);
    window.show();
    if (!DownloadResources()) {
        QMessageBox::critical(&window, title,
                              QStringLiteral("Eén of meerdere resources konden niet worden opgehaald op de server. "
                                             "Voor deze resources wordt teruggevallen op (mogelijk oudere) lokale "
                                             "resources."));
    }
    try {
        RegisterExternalDocuments();
    } catch (const ETrevoloError& error) {
        QMessageBox::critical(&window, title, error.message());
    }
    return app.exec();
}
