#pragma once

// Small models for the tree tests, opened the way File > Open opens a model (edit structure, complete structure,
// ids normalised), so that the tree sees exactly what it sees in the program.

#include "ModelPipeline.h"
#include "ModelTreeModel.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QIdentityProxyModel>
#include <QRegularExpression>
#include <QString>

namespace trevolo::test {

inline const QString RelatiesoortLeidend = QStringLiteral("Relatiesoort leidend");
inline const QString RelatierolLeidend = QStringLiteral("Relatierol leidend");

// A shop model in the given relation-modelling variant (empty: no relatiemodelleringstype at all):
// domain "Kern" with two primitive datatypes (one with a supertype), object types Fiets (attribute types merk,
// kleur, maat; relation type "eigenaar" to Klant, with a target role where the role leads) and Klant, choices
// "twee" and "drie" between two and three attribute types; domain "Extra" with object type Winkel whose attribute
// type refers to datatype Tekst in Kern.
QString ShopModelXml(const QString& variant);
DomDocument OpenShopModel(const QString& variant);

// Names (mim:naam) of the element children of a node, in order.
QStringList ChildNames(const DomNode& node);

// Every node whose children were made stands for the elements that TreeChildElements picks, in order.
void ExpectTreeMirrorsDocument(const TModelTreeModel& model, const QModelIndex& parent = QModelIndex());

// Qt 6.4's tester fetches more from inside its rowsInserted handler and then reports its own nested insertion as
// an error; behind this proxy it checks every signal and row of the tree without fetching anything itself.
class NoFetchProxy : public QIdentityProxyModel {
public:
    bool canFetchMore(const QModelIndex&) const override { return false; }
};

inline const QRegularExpression
    UuidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

} // namespace trevolo::test
