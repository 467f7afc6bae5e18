#pragma once

// Who refers to an element: for every xlink:href that is "#" followed by the element's id, the nearest enclosing
// element that has an id, each once, in document order. The search runs on a worker thread over a private copy of the
// model, made on the UI thread, so the UI thread stays free to change the model meanwhile; its findings are turned
// back into the model's own elements on the UI thread.

#include "XmlDom.h"

#include <QList>
#include <QObject>
#include <QString>

namespace trevolo {

// A referring element in the copy: the id it has, and where it stands (the index among the element children at
// every level below the document element).
struct TReferenceHit {
    QString Id;
    QList<int> Path;
};

// A copy of the model that shares nothing with it; only the thread it is handed to may use it afterwards.
DomDocument MakeReferenceSnapshot(const DomDocument& modelDoc);
// The referring elements of the document, in document order. Reads nothing but the document it is given.
QList<TReferenceHit> FindReferences(const DomDocument& snapshot, const QString& id);
// The model's elements for the hits; a hit whose element has gone from the model since the copy was made is left
// out.
DomNodeList ResolveReferenceHits(const DomDocument& modelDoc, const QList<TReferenceHit>& hits);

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
