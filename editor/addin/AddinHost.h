#pragma once

// The main window's side of the hosted add-in: switching it on and off, its top-level menu, the controls it asks for
// (one in the side panel, others on pages after the five view pages), telling it when a model is opened or closed,
// and the open model it exports through the repository's project.

#include "EAClasses.h"
#include "OleControl.h"
#include "OpenModel.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QSplitter;
class QTabWidget;

namespace trevolo {

// A menu item of the add-in: the add-in's text exactly as it gave it, which a click passes back.
class TMenuItemEx : public QAction {
    Q_OBJECT
public:
    TMenuItemEx(const QString& caption, QObject* owner) : QAction(caption, owner), FOrigCaption(caption) {}
    QString FOrigCaption;
};

// The place a hosted control draws in. It holds the control object for as long as it hosts it and passes the focus
// on to the control.
class TOleContainer : public QWidget {
    Q_OBJECT
public:
    explicit TOleContainer(QWidget* parent);
    ~TOleContainer() override;

    // Creates the control of the ProgID; raises EOleSysError when it cannot be made.
    void CreateObject(const QString& progId);
    // Runs a verb of the control; OLEIVERB_SHOW shows it in place. Raises EOleSysError when the control refuses.
    void DoVerb(std::int32_t verb);
    IOleObject* OleObject() const { return FOleObject.get(); }
    // Closes the control and lets it go.
    void DestroyObject();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    ComPtr<IOleObject> FOleObject;
};

inline const QString AddinControlErrorMessage =
    QStringLiteral("Er is een fout opgetreden bij het maken van een venster dat onderdeel is van de Enterprise "
                   "Architect Valdrome add-in. De foutmelding is:");
inline const QString AddinHandlerErrorMessage =
    QStringLiteral("Er is een fout opgetreden in de Enterprise Architect Valdrome add-in. De foutmelding is:");
inline const QString AddinMenuItemsNoArrayMessage =
    QStringLiteral("De add-in gaf zijn menu-items niet als een lijst van teksten.");

// Whether an object is the add-in's own: it lies in a place the program gave a hosted control (its side window or
// one of its pages), as every widget a control makes there does and every object it gives one of those as parent.
bool IsAddinObject(const QObject* object);

class TAddinHost : public QObject {
    Q_OBJECT
public:
    // The main window's parts that the add-in uses.
    struct TParts {
        QAction* ToggleValdromeSaaSAction;
        QMenu* ValdromeMainMenuItem;
        QWidget* ValdromeAddInPanel;
        QSplitter* ValdromeAddInSplitter;
        QSplitter* Splitter2;
        QTabWidget* ViewPageControl;
    };
    // `model` is the window's open model, which the add-in's package stands for and its project exports.
    TAddinHost(const TParts& parts, const TOpenModel& model);
    // Stops an add-in that still runs.
    ~TAddinHost() override;

    // The action has already changed its check state: checked starts the add-in (unchecked again when it cannot be
    // created), unchecked stops it.
    void ToggleValdromeSaaSActionExecute();
    bool StartAddin();
    // Harmless when the add-in does not run. Raises when the add-in fails a call; what was done before stays done.
    void StopAddin();
    // The stop when the main window closes: a failure is reported once and the add-in is let go all the same.
    void StopAddinOnClose();
    void BuildAddinMenu();
    void AddinMenuItemClick(TMenuItemEx* item);

    // The steps of opening and closing a model: the package points at the model right after the add-in heard of it;
    // it lets go of the model before the model's document is released, and the add-in hears last that it was closed.
    void AddinModelOpened();
    void AddinModelReleasing();
    void AddinModelClosed();

    // The repository's events.
    void RepositoryAddWindow(TEADualRepository* sender, const QString& windowName, const QString& controlId,
                             ComPtr<IUnknown>& obj);
    void RepositoryAddTab(TEADualRepository* sender, const QString& tabName, const QString& controlId,
                          ComPtr<IUnknown>& obj);
    void RepositoryRemoveWindow(TEADualRepository* sender, const QString& windowName);
    void RepositoryRemoveTab(TEADualRepository* sender, const QString& tabName);
    void ProjectModelXML(TEADualProject* sender, QString& modelXml);

    // A new container in `parent` hosting the control of the ProgID, shown and focused; null after a failure, which
    // it reports itself. A width of 0 or more is the container's width.
    ComPtr<IOleObject> CreateOleControl(const QString& progId, QWidget* parent, int width);

    // Whether the page pop-up may open: only on the add-in's pages, judged by the active page.
    bool TabClosePopupMenuPopup() const;
    // Closes the active page with its control; the add-in is not told.
    void TabCloseMenuItemClick();

    TEADualRepository* Repository() const { return FRepository.get(); }
    IOleObject* ValdromeForm() const { return FValdromeForm.get(); }
    QMenu* TabClosePopupMenu = nullptr;
    QAction* TabCloseMenuItem = nullptr;

private:
    IDualRepository* R() const { return FRepository.get(); }
    void ShowSidePanel(bool shown);
    void RemoveAddinPanel();
    void ClearAddinMenu();
    void RefocusHostedControl();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TParts FParts;
    const TOpenModel& FModel;
    ComPtr<TEADualRepository> FRepository;
    ComPtr<IOleObject> FValdromeForm;
};

} // namespace trevolo
