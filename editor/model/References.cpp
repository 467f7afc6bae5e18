/*
 * Finds the elements that refer to a given element. The lookup is a pure search over a reference
 * index, and the numbers it returns are turned back into model elements. TReferencesSearch builds
 * the index on the calling thread and runs FindReferences on the global thread pool through a
 * QPromise. A QFutureWatcher owned by the search watches that promise. When the watcher finishes,
 * it emits Found only if its generation is still the current one. Start and Cancel share that
 * generation counter, and FRunning counts watchers that have not yet finished.
 */
#include "References.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace trevolo {

// hrefs and owners are parallel lists, and the loop stops at the shorter one. For example, hrefs
// ["#a", "#b", "#a"] with owners [7, 3, 7] and id "a" gives [7].
QList<int> FindReferences(const QStringList& hrefs, const QList<int>& owners, const QString& id) {
    QList<int> found;
    if (id.isEmpty()) {
        return found;
    }
    const QString wanted = u'#' + id;
    for (qsizetype i = 0; i < hrefs.size() && i < owners.size(); ++i) {
        if (hrefs.at(i) == wanted) {
            found.append(owners.at(i));
        }
    }
    // An element is numbered before the elements inside it, so the numbers give the document order even where an
    // element's own reference comes after those of the elements inside it.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

DomNodeList ReferringElements(const DomDocument& modelDoc, const THrefIndex& index, const QList<int>& found) {
    DomNodeList elements;
    const DomNode root = modelDoc.documentElement();
    for (const int number : found) {
        // A number missing from the index gives a null node, and an element no longer below the
        // root has been removed since indexing; both are skipped.
        const DomNode element = index.Elements.value(number);
        if (!element.isNull() && element.isSameOrDescendantOf(root)) {
            elements.append(element);
        }
    }
    return elements;
}

TReferenceRow MakeReferenceRow(const DomNode& element) {
    const QString naam = SelectNodeText(element, QStringLiteral("mim:naam"));
    // For example, "Objecttype: Persoon", or just "Objecttype" when the element has no mim:naam.
    const QString caption = naam.isEmpty() ? element.localName() : element.localName() + QStringLiteral(": ") + naam;
    return {caption, GetElementLocation(element), element};
}

TReferencesSearch::TReferencesSearch(QObject* parent) : QObject(parent) {}

TReferencesSearch::~TReferencesSearch() = default;

bool TReferencesSearch::Start(const DomDocument& modelDoc, const DomNode& element) {
    // The generation is raised before the checks, so even a Start that returns false supersedes
    // the search before it.
    ++FGeneration;
    const QString id = GetAttributeText(element, QStringLiteral("id"));
    if (element.isNull() || modelDoc.isNull() || id.isEmpty()) {
        return false;
    }
    // The index is shared so that the finished handler can still map the numbers back to elements
    // after the worker is done.
    const auto index = std::make_shared<const THrefIndex>(BuildHrefIndex(modelDoc));
    auto promise = std::make_shared<QPromise<QList<int>>>();
    auto* watcher = new QFutureWatcher<QList<int>>(this);
    const quint64 generation = FGeneration;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, modelDoc, index] {
        // The running count drops for every finished watcher, current or stale, so IsSearching
        // stays true until each started worker has ended.
        --FRunning;
        watcher->deleteLater();
        // A superseded search, or one that produced no result, emits nothing.
        if (generation != FGeneration || watcher->future().resultCount() == 0) {
            return;
        }
        QList<TReferenceRow> rows;
        for (const DomNode& referrer : ReferringElements(modelDoc, *index, watcher->future().result())) {
            rows.append(MakeReferenceRow(referrer));
        }
        emit Found(rows);
    });
    ++FRunning;
    watcher->setFuture(promise->future());
    promise->start();
    // The worker gets the texts and numbers of the index (shared, never changed) and nothing of the model.
    QThreadPool::globalInstance()->start([promise, hrefs = index->Hrefs, owners = index->Owners, id] {
        promise->addResult(FindReferences(hrefs, owners, id));
        promise->finish();
    });
    return true;
}

void TReferencesSearch::Cancel() {
    // Workers that are already running still finish, and their handlers only see the changed
    // generation.
    ++FGeneration;
}

} // namespace trevolo
