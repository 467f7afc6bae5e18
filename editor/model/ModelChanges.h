#pragma once

// What changed in the open model, and the whole-model answers kept between changes.
//
// Whoever changes the model document (a grid row, the tree's commands, open, new and close) reports it to the one
// TModelChanges that the open model owns; the tree, the grid and the views listen to its signals instead of being
// refreshed by the writer. The object also keeps the answers that would otherwise take a walk over the whole model
// (the elements of a kind, the element of an id, how often a name occurs) and keeps them in line with each report,
// so that a selection, a row change or a keystroke never walks a large model.

#include "Validators.h"
#include "XmlHelpers.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace trevolo {

class TModelAnswers {
public:
    explicit TModelAnswers(DomDocument modelDoc) : FModelDoc(std::move(modelDoc)) {}

    const DomDocument& ModelDoc() const { return FModelDoc; }
    // The elements of the given kinds in document order: what SelectDescendantElements gives from the document node.
    const DomNodeList& ElementsOfKinds(const QList<ElementName>& kinds);
    // Every id of the model with the element that holds it.
    const IdCache& Ids();
    // The name counts of the kinds whose names must be unique.
    TNamesCache& Names();
    // Finds, in one walk over the model, the ids, the names of every kind whose names must be unique and the
    // elements of every kind a list offers, so that no later question walks for them. Done when the model opens;
    // done again at the first question after a change that did not say what arrived or left.
    void Collect();

    // An answer that a rule keeps under a key of its own (the sorted candidates of a list); null when none is kept.
    // Kept answers go when elements arrive, leave or move, and when a name changes.
    template <typename T> const T* Kept(const QString& key) const {
        const auto found = FKept.constFind(key);
        return found != FKept.constEnd() ? static_cast<const T*>(found->get()) : nullptr;
    }
    template <typename T> const T& Keep(const QString& key, T answer) {
        auto kept = std::make_shared<T>(std::move(answer));
        const T& result = *kept;
        FKept.insert(key, std::move(kept));
        return result;
    }

    // The content of the element changed (texts, attributes, the metadata below it); model elements and ids below it
    // stayed as they were.
    void ElementChanged(const DomNode& element);
    // The element arrived in the model, left it or moved within it; a null element: anything may have changed.
    void ChildrenChanged(const DomNode& child);

private:
    void EnsureCollected() {
        if (!FCollected) {
            Collect();
        }
    }

    DomDocument FModelDoc;
    bool FCollected = false;
    QHash<QString, std::pair<QList<ElementName>, DomNodeList>> FElementsOfKinds;
    std::unique_ptr<IdCache> FIds;
    TNamesCache FNames;
    QHash<QString, std::shared_ptr<const void>> FKept;
};

// The answers kept for the document while its changes are reported; null for any other document, whose answers are
// then found by walking it.
TModelAnswers* KeptAnswers(const DomDocument& doc);
// The answer kept under the key for the open model, built and kept when there is none; for any other document
// built each time.
template <typename T, typename Build> T KeptAnswer(const DomDocument& doc, const QString& key, Build&& build) {
    TModelAnswers* answers = KeptAnswers(doc);
    if (answers == nullptr) {
        return build();
    }
    if (const T* kept = answers->template Kept<T>(key)) {
        return *kept;
    }
    return answers->Keep(key, T(build()));
}
// What SelectDescendantElements gives from the document node, taken from the kept answers when there are some.
DomNodeList SelectModelElements(const DomDocument& doc, const QList<ElementName>& kinds, const QStringList& ids,
                                DomNodeList& elementsById);

// An editor that works on an element of a model for longer than one call (the rich-text editor, while the modeller
// types and until OK has stored the text) holds the model's document for that long: the open model is not let go
// while it is held, so the element cannot go from under the editor.
class TModelHold {
public:
    explicit TModelHold(DomDocument modelDoc);
    ~TModelHold();
    TModelHold(const TModelHold&) = delete;
    TModelHold& operator=(const TModelHold&) = delete;

private:
    DomDocument FModelDoc;
};
bool IsModelHeld(const DomDocument& modelDoc);

class TModelChanges : public QObject {
    Q_OBJECT
public:
    explicit TModelChanges(QObject* parent = nullptr);
    ~TModelChanges() override;

    // Raised by every report; what was answered or found at one generation holds until the next.
    quint64 Generation() const { return FGeneration; }
    // The answers kept for the model since the last reset; null before the first and without a model.
    TModelAnswers* Answers() const { return FAnswers.get(); }

    // The content of the element changed: a text, an attribute, the metadata or rich text below it.
    void NotifyElementChanged(const DomNode& element);
    // The child was added below the parent, removed from it or moved within it (a cut element pasted elsewhere is
    // reported for both parents); null when unknown.
    void NotifyChildrenChanged(const DomNode& parent, const DomNode& child = DomNode());
    // Another model (or none) is open: opened, made new or closed.
    void NotifyReset(const DomDocument& modelDoc);

signals:
    void OnElementChanged(const trevolo::DomNode& element);
    void OnChildrenChanged(const trevolo::DomNode& parent, const trevolo::DomNode& child);
    void OnModelReset(const trevolo::DomDocument& modelDoc);

private:
    quint64 FGeneration = 0;
    std::unique_ptr<TModelAnswers> FAnswers;
};

} // namespace trevolo
