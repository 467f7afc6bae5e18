#pragma once

// The model tree's rules, without widgets: which elements of the model document become nodes, what a node shows,
// which editing commands a node allows, which elements may be added below a wrapper, and the editing commands
// themselves. The tree frame asks these functions and only shows their answers.

#include "XmlDom.h"

#include <QString>

namespace trevolo {

// ---------------------------------------------------------------------------------------------------------------
// Nodes

inline const QString NodeTypeModelElement = QStringLiteral("modelelement");
inline const QString NodeTypeWrapper = QStringLiteral("wrapper");

// Icon indexes of the shared icon list that the tree uses besides ElementImageIndexes.
constexpr int WrapperCollapsedImageIndex = 20;
constexpr int WrapperExpandedImageIndex = 22;
constexpr int OtherElementImageIndex = 42;
constexpr int AddImageIndex = 11;

QString TreeNodeType(const DomNode& element); // me:nodeType, empty when absent
// The element's children that become child nodes: its wrappers and model elements, never its metadata.
DomNodeList TreeChildElements(const DomNode& element);
// Model elements with an id carry a check box (for picking the scope of the diagram view).
bool TreeNodeHasCheckBox(const DomNode& element);
// Rich-text caption. Titles and names are escaped: a name like "a<b & c" is shown as written, not as markup.
QString TreeCaption(const DomNode& element, bool selected);
int TreeImageIndex(const DomNode& element, bool expanded);
// The text of /*/mim:relatiemodelleringstype, empty when the model has none.
QString ReadRelatiemodelleringsType(const DomDocument& modelDoc);

// ---------------------------------------------------------------------------------------------------------------
// Editing

enum TEditAction { eaNone, eaCut, eaCopy, eaPaste };

struct TEditEnablement {
    bool Delete = false;
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool MoveUp = false;
    bool MoveDown = false;
};

inline const QString DeleteReferencedMessage =
    QStringLiteral("Het geselecteerde modelelement kan niet worden verwijderd omdat er naar verwezen wordt vanuit "
                   "andere modelelement");

// The editing state of one tree: the documents, the model's relation-modelling variant and the pending clipboard
// action. The clipboard is the tree's own; nothing goes to the system clipboard.
class TModelTreeEditor {
public:
    // A new model (or none): the variant is read again and the pending action forgotten. The pending element is
    // kept, but nothing can be pasted until the next cut or copy.
    void SetDocuments(const DomDocument& modelDoc, const DomDocument& metamodelDoc);
    void SetMetamodelDoc(const DomDocument& metamodelDoc) { FMetamodelDoc = metamodelDoc; }
    const DomDocument& ModelDoc() const { return FModelDoc; }
    const DomDocument& MetamodelDoc() const { return FMetamodelDoc; }
    const QString& RelatiemodelleringsType() const { return FRelatiemodelleringsType; }

    TEditAction EditAction() const { return FEditAction; }
    const DomNode& EditActionElem() const { return FEditActionElem; }

    // The templates of the elements that may be added to the wrapper, in template order: through me:childs from the
    // metamodel description, or through the stylesheet that me:childsXslt names.
    DomNodeList GetChildTemplates(const DomNode& wrapper) const;
    bool CanPasteInto(const DomNode& wrapper, const QString& localName) const;
    // Which of the six commands the element allows (a null element allows none).
    TEditEnablement Enablement(const DomNode& element) const;

    // Appends a copy of the template to the wrapper; it and every descendant that must have an id get a new one,
    // with mim:identificatie "urn:uuid:" + id. Returns the new element.
    DomNode Add(const DomNode& wrapper, const DomNode& childTemplate);

    void Cut(const DomNode& element);
    void Copy(const DomNode& element);

    struct TPasteResult {
        DomNode Pasted;       // null when nothing was pasted
        DomNode SourceParent; // the element that a cut element left, null for a copy
    };
    // Pastes the pending cut (the element itself moves) or copy (a deep clone with new ids) into the target; the
    // pending action is gone afterwards whatever happened. A cut element is never pasted into itself or below it.
    TPasteResult Paste(const DomNode& target);

    enum class TDeleteOutcome { Cancelled, Referenced, Deleted };
    // Asks for confirmation and refuses, with DeleteReferencedMessage, while an element refers to the element itself.
    // Returns the outcome; on Deleted the removed element stays valid for every holder.
    TDeleteOutcome Delete(const DomNode& element);

    // Moves the element before its previous, or after its next, element sibling; false when there is none.
    bool MoveUp(const DomNode& element);
    bool MoveDown(const DomNode& element);

private:
    DomNode FindTemplate(const QString& localName) const;

    DomDocument FModelDoc;
    DomDocument FMetamodelDoc;
    QString FRelatiemodelleringsType;
    TEditAction FEditAction = eaNone;
    DomNode FEditActionElem;
};

// True while an element of the model refers to the element itself ("#" + its id).
bool IsReferenced(const DomNode& element);

} // namespace trevolo
