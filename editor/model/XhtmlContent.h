#pragma once

// Rich text of a metadatum without a window: what the editor page is given, what its answer becomes, and how that
// is stored. The metadata element holds one xhtml:body with XHTML descendants, or plain text.

#include "MetadataValue.h"
#include "XmlHelpers.h"

#include <QString>

namespace trevolo {

// The HTML the editor page shows for the element: its xhtml:body as the div with id "body" (through the
// XHTML-to-HTML template), or its plain text, escaped, as one paragraph a line.
QString EditorHtml(const XslTemplate& xhtmlToHtml, const DomNode& metadataElement);

// The page's answer (the XML text of a document whose root element is "content") as a document holding one
// xhtml:body (through the HTML-to-XHTML template), without what the editor put in for its own use (its cursor, the
// U+FEFF it holds, inline elements left empty) and without characters that XML cannot hold (a vertical tab or form
// feed becomes a line feed). Raises EXmlLoadError when the answer is not well-formed or has another root,
// ETransformError when the transformation fails.
DomDocument EditorAnswerToXhtml(const XslTemplate& htmlToXhtml, const QString& answer);

// Rich text that embeds something from an address (a page in a frame, a picture, a video, an object, a script) would
// have whatever shows it fetch that. Removes such elements from the XHTML; a picture held in the text itself (a data:
// address) stays. Returns how many elements went.
int RemoveEmbeddedAddresses(const DomDocument& xhtml);

inline const QString ExternalContentDroppedMessage =
    QStringLiteral("De tekst bevatte ingebedde inhoud van een adres buiten het programma (zoals een afbeelding). "
                   "Die is niet getoond en niet overgenomen; de rest van de tekst is opgeslagen.");

// What OK on the editor did to the metadatum.
struct TStoredAnswer {
    // The model document changed.
    bool Changed = false;
    // Something that embeds an address went from the text (ExternalContentDroppedMessage).
    bool DroppedEmbeds = false;
};

// Stores the page's answer in the element: as XHTML (EditorAnswerToXhtml, without what embeds an address), unless
// the page says that its content is still the one it was given (edited="false" on its root). Then nothing is
// stored: the element keeps its text as it was written, also what the editor would have held differently (a
// table's header cells, a quotation, a line break, a link the editor does not follow). Raises as
// EditorAnswerToXhtml does, before the element is touched.
TStoredAnswer StoreEditorAnswer(const XslTemplate& htmlToXhtml, const DomNode& metadataElement, const QString& answer);

// Makes the xhtml:body of `xhtml` the element's only content. The copy is made in the element's document before
// anything of the old content goes, so a failure leaves the element as it was. A body without text (or picture) is
// not stored: the element is left empty, and an element that was empty already is not touched.
// True when the document changed.
bool StoreXhtml(const DomNode& metadataElement, const DomDocument& xhtml);

// The texts of the element's descendant text nodes in document order, joined with one blank, white space collapsed:
// how rich text reads on one line.
QString XhtmlPlainText(const DomNode& metadataElement);

// A rich-text metadatum as the grid shows it. Only the rich-text dialog writes it.
class TXhtmlValue : public TMetadataValue {
public:
    QString Text() const override;
};

} // namespace trevolo
