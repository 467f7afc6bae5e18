#pragma once

// Who refers to an element: for every xlink:href that is "#" followed by the element's id, the nearest enclosing
// element that has an id, each once, in document order. The UI thread indexes the model's references in one walk; a
// worker thread searches that index, never the model, so the UI thread stays free to change the model meanwhile;
// what the worker finds is turned back into the model's own elements on the UI thread.

#include "XmlHelpers.h"

#include <QList>
#include <QObject>
#include <QString>

namespace trevolo {

// The numbers (see THrefIndex) of the elements that refer to the id, ascending: in document order, each once.
// Reads nothing but the texts and numbers it is given.
QList<int> FindReferences(const QStringList& hrefs, const QList<int>& owners, const QString& id);
// The elements behind the numbers; one that has left the model since the index was made is left out.
DomNodeList ReferringElements(const DomDocument& modelDoc, const THrefIndex& index, const QList<int>& found);

// A row of the references list.
struct TReferenceRow {
    QString Caption;  // local name, and ": " with the name when it has one
    QString Location; // the location path
    DomNode Element;
};
TReferenceRow MakeReferenceRow(const DomNode& element);

inline const QString SelectReferenceFirstMessage = QStringLiteral("Selecteer eerst een referentie");

// The search of the references view: each Start supersedes the one before, whose result is dropped even when it
// arrives later; Found is emitted on the thread that owns the object, only for the latest search.
class TReferencesSearch : public QObject {
    Q_OBJECT
public:
    explicit TReferencesSearch(QObject* parent = nullptr);
    ~TReferencesSearch() override;

    // Starts a search for the references to the element; false (and nothing will be found) when the element is null
    // or has no id.
    bool Start(const DomDocument& modelDoc, const DomNode& element);
    // Forgets every running search: none of them will report.
    void Cancel();
    bool IsSearching() const { return FRunning > 0; }

signals:
    void Found(const QList<trevolo::TReferenceRow>& rows);

private:
    quint64 FGeneration = 0;
    int FRunning = 0;
};

} // namespace trevolo
