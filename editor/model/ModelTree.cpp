/*
 * Builds what the model tree shows and how it is edited. Free functions decide which children
 * appear (wrapper and model-element nodes marked by an editor attribute), their HTML captions,
 * icons and check boxes, and whether an element is referenced. TModelTreeEditor keeps the model
 * and metamodel documents, the cached relatiemodelleringstype and one pending cut or copy.
 * SetDocuments must come first, because template lookup reads the metamodel and the cached type.
 * Cut or Copy only records an element; Paste consumes that record, and Enablement reads it to
 * decide whether Paste is offered.
 */
#include "ModelTree.h"

#include "Constants.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "XmlHelpers.h"

namespace trevolo {

namespace {

// Element ids; references point at them as "#" followed by the id.
const QString IdAttribute = QStringLiteral("id");

// The element's mim:naam child; looked up directly because the tree asks it for every caption it paints.
DomNode naamChild(const DomNode& element) {
    // Only direct children are searched, and the first match wins.
    for (DomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.localName() == QLatin1String("naam") && child.namespaceUri() == ns::Mim) {
            return child;
        }
    }
    return {};
}

QString naamText(const DomNode& element) {
    const DomNode naam = naamChild(element);
    return naam.isNull() ? QString() : naam.text();
}

// Text and comment nodes are skipped, so one step always passes exactly one element.
DomNode previousElementSibling(const DomNode& node) {
    DomNode sibling = node.previousSibling();
    while (!sibling.isNull() && !sibling.isElement()) {
        sibling = sibling.previousSibling();
    }
    return sibling;
}

DomNode nextElementSibling(const DomNode& node) {
    DomNode sibling = node.nextSibling();
    while (!sibling.isNull() && !sibling.isElement()) {
        sibling = sibling.nextSibling();
    }
    return sibling;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Nodes

QString TreeNodeType(const DomNode& element) {
    return GetEditorAttribute(element, QStringLiteral("nodeType"));
}

// Children of other kinds, such as metadata like mim:naam, stay out of the tree.
DomNodeList TreeChildElements(const DomNode& element) {
    DomNodeList children;
    for (DomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement()) {
            continue;
        }
        const QString nodeType = TreeNodeType(child);
        if (nodeType == NodeTypeWrapper || nodeType == NodeTypeModelElement) {
            children.append(child);
        }
    }
    return children;
}

// Needs both a non-empty id and the model-element node type.
bool TreeNodeHasCheckBox(const DomNode& element) {
    return !element.attribute(IdAttribute).isEmpty() && TreeNodeType(element) == NodeTypeModelElement;
}

// Without a title, the escaped node name is shown. A model element with a naam shows
// "<b>title</b>: <i>naam</i>", and other non-wrappers show the bold title. A wrapper titled
// "Objecttypen" with three children, unselected, shows gray "Objecttypen [3]".
QString TreeCaption(const DomNode& element, bool selected) {
    const QString title = GetEditorAttribute(element, QStringLiteral("title"));
    if (title.isEmpty()) {
        return HtmlEscape(element.nodeName());
    }
    const QString nodeType = TreeNodeType(element);
    if (nodeType == NodeTypeModelElement) {
        const DomNode naam = naamChild(element);
        if (!naam.isNull()) {
            return QStringLiteral("<b>%1</b>: <i>%2</i>").arg(HtmlEscape(title), HtmlEscape(naam.text()));
        }
    }
    if (nodeType != NodeTypeWrapper) {
        return QStringLiteral("<b>%1</b>").arg(HtmlEscape(title));
    }
    // The two-argument arg fills %1 and %2; the following arg fills the remaining %3 with the
    // count.
    return QStringLiteral("<b><font color=\"%1\">%2 [%3]</font></b>")
        .arg(selected ? QStringLiteral("white") : QStringLiteral("gray"), HtmlEscape(title))
        .arg(CountChildElements(element));
}

int TreeImageIndex(const DomNode& element, bool expanded) {
    if (TreeNodeType(element) == NodeTypeWrapper) {
        return expanded ? WrapperExpandedImageIndex : WrapperCollapsedImageIndex;
    }
    // Local names missing from the table, or mapped to 0, fall back to the generic image.
    const int index = ElementImageIndexes().value(element.localName(), 0);
    return index > 0 ? index : OtherElementImageIndex;
}

// Gives an empty string for a null document or a missing element.
QString ReadRelatiemodelleringsType(const DomDocument& modelDoc) {
    if (modelDoc.isNull()) {
        return {};
    }
    const DomNode node = modelDoc.selectSingleNode(QStringLiteral("/*/mim:relatiemodelleringstype"));
    return node.isNull() ? QString() : node.text();
}

bool IsReferenced(const DomNode& element) {
    // Only the element's own id: references to what lies below it don't keep it, and validation reports those that
    // a delete leaves pointing nowhere. Compared as text, so that no id is pasted into an expression.
    const QString id = element.attribute(IdAttribute);
    if (id.isEmpty()) {
        return false;
    }
    // For example, id "a1" matches only an href that is exactly "#a1".
    const QString target = QLatin1Char('#') + id;
    // Every call scans all xlink:href attributes of the whole document.
    for (const DomNode& href : element.ownerDocument().selectNodes(QStringLiteral("//@xlink:href"))) {
        if (href.text() == target) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Editing

void TModelTreeEditor::SetDocuments(const DomDocument& modelDoc, const DomDocument& metamodelDoc) {
    FModelDoc = modelDoc;
    FMetamodelDoc = metamodelDoc;
    // Cached here because FindTemplate compares against it for every template lookup.
    FRelatiemodelleringsType = ReadRelatiemodelleringsType(modelDoc);
    // Any pending cut or copy is dropped, since its element belongs to the previous document.
    FEditAction = eaNone;
}

// Returns the first top-level metamodel element with this local name that either has no rmtVariant
// or has one equal to the model's type. A present but empty rmtVariant matches only a model with
// no type.
DomNode TModelTreeEditor::FindTemplate(const QString& localName) const {
    if (FMetamodelDoc.isNull() || localName.isEmpty()) {
        return {};
    }
    // Compared in code rather than pasted into an expression: the variant is text from the model file.
    for (DomNode candidate = FMetamodelDoc.documentElement().firstChild(); !candidate.isNull();
         candidate = candidate.nextSibling()) {
        if (!candidate.isElement() || candidate.localName() != localName) {
            continue;
        }
        const QString variant = GetEditorAttribute(candidate, QStringLiteral("rmtVariant"));
        if (!candidate.hasAttributeNS(EditorNamespace, QStringLiteral("rmtVariant")) ||
            variant == FRelatiemodelleringsType) {
            return candidate;
        }
    }
    return {};
}

// A non-empty "childs" list takes precedence over "childsXslt".
DomNodeList TModelTreeEditor::GetChildTemplates(const DomNode& wrapper) const {
    DomNodeList templates;
    if (wrapper.isNull()) {
        return templates;
    }
    const QString childs = GetEditorAttribute(wrapper, QStringLiteral("childs"));
    const QString childsXslt = GetEditorAttribute(wrapper, QStringLiteral("childsXslt"));
    if (!childs.isEmpty()) {
        // Each ';'-separated entry names a template by the part after ':'; names without a
        // template are skipped.
        for (const QString& entry : childs.split(QLatin1Char(';'))) {
            const DomNode found = FindTemplate(TextAfter(entry, QStringLiteral(":")));
            if (!found.isNull()) {
                templates.append(found);
            }
        }
    } else if (!childsXslt.isEmpty() && !FMetamodelDoc.isNull()) {
        // The stylesheet runs over the metamodel with the wrapper as "context-node", and the
        // root's child elements become the templates.
        const XslTemplate stylesheet = LoadXslTemplateFromResource(childsXslt);
        DomDocument result = CreateDomDocument();
        const XslParameters parameters{{QStringLiteral("context-node"), wrapper}};
        ApplyXslTemplate(stylesheet, FMetamodelDoc.asNode(), result, &parameters);
        const DomNode root = result.documentElement();
        if (!root.isNull()) {
            templates = root.childElements();
        }
    }
    return templates;
}

// Matches by local name only.
bool TModelTreeEditor::CanPasteInto(const DomNode& wrapper, const QString& localName) const {
    for (const DomNode& childTemplate : GetChildTemplates(wrapper)) {
        if (childTemplate.localName() == localName) {
            return true;
        }
    }
    return false;
}

TEditEnablement TModelTreeEditor::Enablement(const DomNode& element) const {
    // Fields not set below keep the defaults of TEditEnablement.
    TEditEnablement result;
    if (element.isNull()) {
        return result;
    }
    const QString nodeType = TreeNodeType(element);
    // The Informatiemodel root can never be removed or copied.
    const bool removable = nodeType == NodeTypeModelElement && element.localName() != QLatin1String("Informatiemodel");

    // cantDelete is an expression evaluated from the element; any match forbids the delete.
    const QString cantDelete = GetEditorAttribute(element, QStringLiteral("cantDelete"));
    if (!cantDelete.isEmpty()) {
        try {
            result.Delete = element.selectSingleNode(cantDelete).isNull();
        } catch (const ETrevoloError&) {
            result.Delete = false; // an expression that cannot be read protects rather than permits
        }
    } else {
        result.Delete = removable;
    }
    // A cut moves the element away, so it follows the same rule as delete.
    result.Cut = result.Delete;
    result.Copy = removable;

    if ((FEditAction == eaCut || FEditAction == eaCopy) && nodeType == NodeTypeWrapper && !FEditActionElem.isNull()) {
        // Pasting a cut element into itself or a descendant would move a node inside its own
        // subtree.
        const bool intoItself = FEditAction == eaCut && element.isSameOrDescendantOf(FEditActionElem);
        result.Paste = !intoItself && CanPasteInto(element, FEditActionElem.localName());
    }

    // Only the exact text "true" enables moving.
    if (GetEditorAttribute(element, QStringLiteral("canMove")) == QLatin1String("true")) {
        result.MoveUp = !previousElementSibling(element).isNull();
        result.MoveDown = !nextElementSibling(element).isNull();
    }
    return result;
}

DomNode TModelTreeEditor::Add(const DomNode& wrapper, const DomNode& childTemplate) {
    if (wrapper.isNull() || childTemplate.isNull()) {
        return {};
    }
    DomDocument owner = wrapper.ownerDocument();
    DomNode parent = wrapper;
    // The template is deep-imported from the metamodel into the model document before it is
    // appended.
    DomNode added = parent.appendChild(owner.importNode(childTemplate, true));
    // For example, a fresh id X becomes the id attribute and the identificatie "urn:uuid:X".
    for (DomNode element : added.selectNodes(QStringLiteral("descendant-or-self::*[@me:hasIdAttr = 'true']"))) {
        const QString id = NewUuidString();
        element.setAttribute(IdAttribute, id);
        DomNode identificatie = element.selectSingleNode(QStringLiteral("mim:identificatie"));
        if (!identificatie.isNull()) {
            identificatie.setText(QStringLiteral("urn:uuid:") + id);
        }
    }
    // Elements without an id of their own (a constraint) get an identification too, as an open gives them; their
    // "Identificatie" cannot be typed in.
    for (DomNode identificatie : added.selectNodes(QStringLiteral("descendant-or-self::*/mim:identificatie"))) {
        // Only empty identificaties are filled, so those set by the loop above are kept.
        if (identificatie.text().isEmpty()) {
            identificatie.setText(QStringLiteral("urn:uuid:") + NewUuidString());
        }
    }
    return added;
}

void TModelTreeEditor::Cut(const DomNode& element) {
    // Only records the element; nothing moves until Paste.
    FEditActionElem = element;
    FEditAction = eaCut;
}

void TModelTreeEditor::Copy(const DomNode& element) {
    FEditActionElem = element;
    FEditAction = eaCopy;
}

TModelTreeEditor::TPasteResult TModelTreeEditor::Paste(const DomNode& target) {
    TPasteResult result;
    DomNode into = target;
    const TEditAction action = FEditAction;
    // Each cut or copy is pasted at most once, also when this attempt fails.
    FEditAction = eaNone;
    if (target.isNull() || FEditActionElem.isNull()) {
        return result;
    }
    if (action == eaCut) {
        if (target.isSameOrDescendantOf(FEditActionElem)) {
            return result;
        }
        result.SourceParent = FEditActionElem.parentNode();
        // A cut moves the node itself, and its former parent is returned with the result.
        result.Pasted = into.appendChild(FEditActionElem);
    } else if (action == eaCopy) {
        DomNode clone = FEditActionElem.cloneNode(true);
        // ".//@id" includes the clone's own id as well as every descendant's, so no pasted id
        // repeats an existing one.
        for (DomNode id : clone.selectNodes(QStringLiteral(".//@id"))) {
            id.setText(NewUuidString());
        }
        result.Pasted = into.appendChild(clone);
    }
    return result;
}

TModelTreeEditor::TDeleteOutcome TModelTreeEditor::Delete(const DomNode& element) {
    // A parentless element, such as the document element, is cancelled without a question.
    if (element.isNull() || element.parentNode().isNull()) {
        return TDeleteOutcome::Cancelled;
    }
    const QString question = QStringLiteral("Weet je zeker dat je %1 \"%2\" wilt verwijderen?")
                                 .arg(GetEditorAttribute(element, QStringLiteral("title")), naamText(element));
    if (!MessageDialogs().AskYesNo(TMsgDlgType::mtConfirmation, question)) {
        return TDeleteOutcome::Cancelled;
    }
    // Checked only after the modeller confirms, so a referenced element shows the question and
    // then the message.
    if (IsReferenced(element)) {
        ShowInformation(DeleteReferencedMessage);
        return TDeleteOutcome::Referenced;
    }
    element.parentNode().removeChild(element);
    return TDeleteOutcome::Deleted;
}

bool TModelTreeEditor::MoveUp(const DomNode& element) {
    const DomNode previous = previousElementSibling(element);
    if (previous.isNull()) {
        return false;
    }
    // Non-element siblings between the two stay where they were.
    element.parentNode().insertBefore(element, previous);
    return true;
}

bool TModelTreeEditor::MoveDown(const DomNode& element) {
    const DomNode next = nextElementSibling(element);
    if (next.isNull()) {
        return false;
    }
    // Inserting before the node that follows the next element places the element after that
    // element.
    element.parentNode().insertBefore(element, next.nextSibling());
    return true;
}

} // namespace trevolo
