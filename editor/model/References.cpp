#include "References.h"

#include "Constants.h"
#include "Helpers.h"
#include "ValidationList.h"
#include "XmlHelpers.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace trevolo {

namespace {

struct TWalk {
    QString Href;
    QList<TReferenceHit> Hits;
};

// Depth first through the elements; `path` is where `element` stands, `nearestAbove` the nearest element with an id
// above it (null above the first one) and `pathAbove` where that stands.
void collect(const DomNode& element, QList<int>& path, const DomNode& nearestAbove, const QList<int>& pathAbove,
             TWalk& walk) {
    const bool hasId = element.hasAttribute(QStringLiteral("id"));
    const DomNode nearest = hasId ? element : nearestAbove;
    const QList<int> ownPath = hasId ? path : QList<int>();
    const QList<int>& nearestPath = hasId ? ownPath : pathAbove;
    if (!nearest.isNull() && element.attributeNS(ns::Xlink, QStringLiteral("href")) == walk.Href) {
        walk.Hits.append({nearest.attribute(QStringLiteral("id")), nearestPath});
    }
    int index = 0;
    for (DomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeType() != DomNodeType::Element) {
            continue;
        }
        path.append(index++);
        collect(child, path, nearest, nearestPath, walk);
        path.removeLast();
    }
}

DomNode elementChild(const DomNode& parent, int index) {
    int i = 0;
    for (DomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeType() == DomNodeType::Element && i++ == index) {
            return child;
        }
    }
    return {};
}

} // namespace

DomDocument MakeReferenceSnapshot(const DomDocument& modelDoc) {
    DomDocument snapshot = CreateDomDocument();
    if (!modelDoc.isNull() && !modelDoc.documentElement().isNull()) {
        snapshot.setDocumentElement(snapshot.importNode(modelDoc.documentElement(), true));
    }
    return snapshot;
}

QList<TReferenceHit> FindReferences(const DomDocument& snapshot, const QString& id) {
    TWalk walk;
    walk.Href = u'#' + id;
    const DomNode root = snapshot.documentElement();
    if (root.isNull() || id.isEmpty()) {
        return {};
    }
    QList<int> path;
    collect(root, path, DomNode(), QList<int>(), walk);
    // Paths compare as the elements stand in the document; an element that holds several references comes once.
    QList<TReferenceHit>& hits = walk.Hits;
    std::stable_sort(hits.begin(), hits.end(),
                     [](const TReferenceHit& a, const TReferenceHit& b) { return a.Path < b.Path; });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const TReferenceHit& a, const TReferenceHit& b) { return a.Path == b.Path; }),
               hits.end());
    return hits;
}

DomNodeList ResolveReferenceHits(const DomDocument& modelDoc, const QList<TReferenceHit>& hits) {
    DomNodeList elements;
    const DomNode root = modelDoc.documentElement();
    for (const TReferenceHit& hit : hits) {
        DomNode element = root;
        for (const int index : hit.Path) {
            element = elementChild(element, index);
            if (element.isNull()) {
                break;
            }
        }
        // The model changed since the copy: the element is looked for by its id, compared as text.
        if (element.isNull() || element.attribute(QStringLiteral("id")) != hit.Id) {
            element = FindElementById(modelDoc, hit.Id);
        }
        if (!element.isNull()) {
            elements.append(element);
        }
    }
    return elements;
}

TReferenceRow MakeReferenceRow(const DomNode& element) {
    const QString naam = SelectNodeText(element, QStringLiteral("mim:naam"));
    const QString caption = naam.isEmpty() ? element.localName() : element.localName() + QStringLiteral(": ") + naam;
    return {caption, GetElementLocation(element), element};
}

TReferencesSearch::TReferencesSearch(QObject* parent) : QObject(parent) {}

TReferencesSearch::~TReferencesSearch() = default;

bool TReferencesSearch::Start(const DomDocument& modelDoc, const DomNode& element) {
    ++FGeneration;
    const QString id = GetAttributeText(element, QStringLiteral("id"));
    if (element.isNull() || modelDoc.isNull() || id.isEmpty()) {
        return false;
    }
    auto promise = std::make_shared<QPromise<QList<TReferenceHit>>>();
    auto* watcher = new QFutureWatcher<QList<TReferenceHit>>(this);
    const quint64 generation = FGeneration;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, modelDoc] {
        --FRunning;
        watcher->deleteLater();
        if (generation != FGeneration || watcher->future().resultCount() == 0) {
            return;
        }
        QList<TReferenceRow> rows;
        for (const DomNode& referrer : ResolveReferenceHits(modelDoc, watcher->future().result())) {
            rows.append(MakeReferenceRow(referrer));
        }
        emit Found(rows);
    });
    ++FRunning;
    watcher->setFuture(promise->future());
    promise->start();
    // The copy goes with the task and is released on the worker; the model itself never leaves this thread.
    auto snapshot = std::make_shared<DomDocument>(MakeReferenceSnapshot(modelDoc));
    QThreadPool::globalInstance()->start([promise, snapshot, id] {
        QList<TReferenceHit> hits;
        try {
            hits = FindReferences(*snapshot, id);
        } catch (...) {
            // A search that broke off finds nothing; the list stays empty.
        }
        *snapshot = DomDocument();
        promise->addResult(hits);
        promise->finish();
    });
    return true;
}

void TReferencesSearch::Cancel() {
    ++FGeneration;
}

} // namespace trevolo
