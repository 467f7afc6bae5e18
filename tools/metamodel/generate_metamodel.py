#!/usr/bin/env python3
"""Writes resources/xml/metamodel_1.2.xml, the metamodel description the editor runs on.

The description repeats the attributes of each metadata item wherever the item occurs, so it is kept here as tables
(items once, kinds as ordered item lists) and expanded; edit the tables, then run:

    python3 tools/metamodel/generate_metamodel.py [output-file]
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path

NAMESPACES = {
    "me": "urn:x-trevolo:editor",
    "mim": "http://www.geostandaarden.nl/mim/mim-core/1.2",
    "mim-ext": "http://www.geostandaarden.nl/mim/mim-ext/1.0",
    "mim-ref": "http://www.geostandaarden.nl/mim/mim-ref/1.0",
    "xhtml": "http://www.w3.org/1999/xhtml",
    "xlink": "http://www.w3.org/1999/xlink",
}

RS_LEIDEND = "Relatiesoort leidend"
RR_LEIDEND = "Relatierol leidend"

CARDINALITIES = "1;0..1;0..*;1..*"


def item(title, editor=None, validator=None, critical=False, options=None, default=None, anchor=None, repeats=False):
    """A metadata item template; `default` becomes its text. An item that `repeats` may occur any number of times
    in a model element, each occurrence an item of its own."""
    return {"nodeType": "metadata", "title": title, "editor": editor, "options": options, "validator": validator,
            "isCritical": "true" if critical else None, "docAnchor": anchor, "default": default,
            "maxOccurs": "unbounded" if repeats else "1"}


def wrapper(title, childs=None, childs_xslt=None, validator=None):
    return {"nodeType": "wrapper", "title": title, "validator": validator, "childs": childs,
            "childsXslt": childs_xslt}


# Metadata items: the same attributes wherever they occur, unless a kind overrides them. A default of None for
# kardinaliteit, unidirectioneel, aggregatietype and indicatieAbstractObject is deliberate: each kind sets its own.
ITEMS = {
    "mim:basisURI": item("Basis-URI", validator="uriValidator", anchor="metagegeven-basis-uri"),
    "mim:identificatie": item("Identificatie", "nonEdit", anchor="metagegeven-identificatie"),
    "mim:naam": item("Naam", "stringEdit", "naamValidator", critical=True, anchor="metagegeven-naam"),
    "mim:alias": item("Alias", "stringEdit", anchor="metagegeven-alias"),
    "mim:herkomst": item("Herkomst", "stringEdit", anchor="metagegeven-herkomst"),
    "mim:definitie": item("Definitie", "xhtmlEdit", anchor="metagegeven-definitie"),
    "mim:herkomstDefinitie": item("Herkomst definitie", "stringEdit", anchor="metagegeven-herkomst-definitie"),
    "mim:toelichting": item("Toelichting", "xhtmlEdit", "xhtmlValidator", anchor="metagegeven-toelichting"),
    "mim:datumOpname": item("Datum opname", "stringEdit", anchor="metagegeven-datum-opname"),
    "mim:locatie": item("Locatie", "stringEdit", anchor="metagegeven-locatie"),
    "mim:begrip": item("Begrip", "stringEdit", anchor="metagegeven-begrip", repeats=True),
    "mim:type": item("Type", "refEdit", "refValidator", critical=True, anchor="metagegeven-type"),
    "mim:eenheid": item("Eenheid", "stringEdit", anchor="metagegeven-eenheid"),
    "mim:lengte": item("Lengte", "stringEdit", "lengteValidator", anchor="metagegeven-lengte"),
    "mim:patroon": item("Patroon", "stringEdit", anchor="metagegeven-patroon"),
    "mim:formeelPatroon": item("Formeel patroon", "stringEdit", "formeelPatroonValidator",
                               anchor="metagegeven-formeel-patroon"),
    "mim:minimumwaardeInclusief": item("Minimumwaarde inclusief", "stringEdit", "minMaxValidator",
                                       anchor="metagegeven-minimumwaarde-inclusief"),
    "mim:maximumwaardeInclusief": item("Maximumwaarde inclusief", "stringEdit", "minMaxValidator",
                                       anchor="metagegeven-maximumwaarde-inclusief"),
    "mim:minimumwaardeExclusief": item("Minimumwaarde exclusief", "stringEdit", "minMaxValidator",
                                       anchor="metagegeven-minimumwaarde-exclusief"),
    "mim:maximumwaardeExclusief": item("Maximumwaarde exclusief", "stringEdit", "minMaxValidator",
                                       anchor="metagegeven-maximumwaarde-exclusief"),
    "mim:kardinaliteit": item("Kardinaliteit", "comboStringEdit", "kardinaliteitValidator", options=CARDINALITIES,
                              anchor="metagegeven-kardinaliteit"),
    "mim:indicatieMaterieleHistorie": item("Indicatie materiële historie", "booleanEdit", "booleanValidator",
                                           default="false", anchor="metagegeven-indicatie-materiele-historie"),
    "mim:indicatieFormeleHistorie": item("Indicatie formele historie", "booleanEdit", "booleanValidator",
                                         default="false", anchor="metagegeven-indicatie-formele-historie"),
    "mim:heeftTijdlijnGeldigheid": item("Heeft tijdlijn geldigheid", "booleanEdit", default="false",
                                        anchor="metagegeven-heeft-tijdlijn-geldigheid"),
    "mim:heeftTijdlijnRegistratie": item("Heeft tijdlijn registratie", "booleanEdit", default="false",
                                         anchor="metagegeven-heeft-tijdlijn-registratie"),
    "mim:authentiek": item("Authentiek", "comboEdit", "enumValidator",
                           options="Authentiek;Basisgegeven;Wettelijk gegeven;Landelijk kerngegeven;Overig",
                           anchor="metagegeven-authentiek"),
    "mim:indicatieAfleidbaar": item("Indicatie afleidbaar", "booleanEdit", "booleanValidator", default="false",
                                    anchor="metagegeven-indicatie-afleidbaar"),
    "mim:mogelijkGeenWaarde": item("Mogelijk geen waarde", "booleanEdit", "booleanValidator", default="false",
                                   anchor="metagegeven-mogelijk-geen-waarde"),
    "mim:unidirectioneel": item("Unidirectioneel", "booleanEdit", "booleanValidator",
                                anchor="metagegeven-unidirectioneel"),
    "mim:aggregatietype": item("Aggregatietype", "comboEdit", "enumValidator", options="Geen;Compositie;Gedeeld",
                               anchor="metagegeven-aggregatietype"),
    "mim:keuzeDatatypen": item("Keuzen tussen datatypen", "keuzeDatatypenEdit", "keuzeDatatypenValidator",
                               critical=True),
    "mim:keuzeRelatiedoelen": item("Keuzen tussen relatiedoelen", "keuzeRelatiedoelenEdit",
                                   "keuzeRelatiedoelenValidator", critical=True),
    "mim:informatiemodeltype": item("Informatiemodeltype", "comboEdit", "enumValidator",
                                    options="Conceptueel;Logisch;Technisch", anchor="metagegeven-informatiemodeltype"),
    "mim:informatiedomein": item("Informatiedomein", "stringEdit", anchor="metagegeven-informatiedomein"),
    "mim:relatiemodelleringstype": item("Relatiemodelleringstype", "nonEdit", critical=True,
                                        anchor="metagegeven-relatiemodelleringstype"),
    "mim:tekstopmaak": item("Tekstopmaak", "stringEdit", anchor="metagegeven-tekstopmaak"),
    "mim:MIMVersie": item("MIM versie", "nonEdit", default="1.2", anchor="metagegeven-mim-versie"),
    "mim:MIMExtensie": item("MIM extensie", "stringEdit", anchor="metagegeven-mim-extensie"),
    "mim:MIMTaal": item("MIM taal", "stringEdit", anchor="metagegeven-mim-taal"),
    "mim:indicatieClassificerend": item("Indicatie classificerend", "booleanEdit", "booleanValidator",
                                        default="false", anchor="metagegeven-indicatie-classificerend"),
    "mim:identificerend": item("Identificerend", "booleanEdit", "booleanValidator",
                               anchor="metagegeven-identificerend"),
    "mim:kardinaliteitBron": item("Kardinaliteit relatie bron", "comboStringEdit", "kardinaliteitValidator",
                                  options=CARDINALITIES, anchor="metagegeven-kardinaliteit-relatie-bron"),
    "mim:doel": item("Doel", "refEdit", "refValidator", critical=True, anchor="metagegeven-doel"),
    "mim:gegevensgroeptype": item("Gegevensgroeptype", "refEdit", "refValidator", critical=True),
    "mim:doelformaat": item("Doelformaat", "stringEdit", anchor="metagegeven-doelformaat"),
    "mim:waardeItem": item("Waarde-item", "stringEdit", anchor="metagegeven-waarde-item"),
    "mim:profielspecificatie": item("Profielspecificatie", "stringEdit", anchor="metagegeven-profielspecificatie"),
    "mim:code": item("Code", "stringEdit", anchor="metagegeven-code"),
    "mim:populatie": item("Populatie", "stringEdit", anchor="metagegeven-populatie"),
    "mim:kwaliteit": item("Kwaliteit", "stringEdit", anchor="metagegeven-kwaliteit"),
    "mim:indicatieAbstractObject": item("Indicatie abstract object", "booleanEdit", "booleanValidator",
                                        anchor="metagegeven-indicatie-abstract-object"),
    "mim:specificatieTekst": item("Specificatie tekst", "stringEdit", anchor="constraint"),
    "mim:specificatieFormeel": item("Specificatie formeel", "stringEdit", anchor="constraint"),
    "mim:waarde": item("Waarde", "stringEdit"),
    "mim-ext:constructietype": item("Constructietype", "stringEdit", critical=True),
    "mim:supertype": item("Supertype", "refEdit", "refValidator", anchor="metagegeven-verwijst-naar-supertype"),
    "mim:mixin": item("Mixin", "booleanEdit", "mixinValidator", default="false", anchor="metagegeven-mixin"),
}

# Wrappers carry no help anchor. supertypen and keuzen differ per kind (see the kinds below).
WRAPPERS = {
    "mim-ext:constructies": wrapper("Constructies", "mim-ext:Constructie"),
    "mim-ext:kenmerken": wrapper("Kenmerken", "mim-ext:Kenmerk", validator="kenmerkenValidator"),
    "mim:attribuutsoorten": wrapper("Attribuutsoorten", "mim:Attribuutsoort"),
    "mim:gegevensgroepen": wrapper("Gegevensgroepen", "mim:Gegevensgroep"),
    "mim:constraints": wrapper("Constraints", "mim:Constraint"),
    "mim:keuzeAttributen": wrapper("Attribuutsoorten", "mim:Attribuutsoort"),
    "mim:domeinen": wrapper("Domeinen", "mim:Domein"),
    "mim:views": wrapper("Views", "mim:View"),
    "mim:extern": wrapper("Extern", "mim:Extern"),
    "mim:datatypen": wrapper(
        "Datatypen", "mim:Referentielijst;mim:Codelijst;mim:Enumeratie;mim:GestructureerdDatatype;mim:PrimitiefDatatype"),
    "mim:objecttypen": wrapper("Objecttypen", "mim:Objecttype"),
    "mim:gegevensgroeptypen": wrapper("Gegevensgroeptypen", "mim:Gegevensgroeptype"),
    "mim:dataElementen": wrapper("Data-elementen", "mim:DataElement"),
    "mim:relatierollen": wrapper("Rollen", childs_xslt="XSLT_ADD_TEMPLATES_RELATIEROLLEN"),
    "mim:relatieklasse": wrapper("Relatieklasse", childs_xslt="XSLT_ADD_TEMPLATES_RELATIEKLASSE"),
    "mim:referentieElementen": wrapper("Referentie-elementen", "mim:ReferentieElement"),
    "mim:relatiesoorten": wrapper("Relatiesoorten", childs_xslt="XSLT_ADD_TEMPLATES_RELATIESOORT"),
    "mim:externeKoppelingen": wrapper("Externe Koppelingen", "mim:ExterneKoppeling"),
    "mim:waarden": wrapper("Waarden", "mim:Waarde"),
}

DATATYPE_SUPERTYPEN = wrapper("Supertypen", childs_xslt="XSLT_ADD_TEMPLATES_DATATYPE_SUPERTYPEN")
OBJECTTYPE_SUPERTYPEN = wrapper("Supertypen", "mim:GeneralisatieObjecttypen")
GEGEVENSGROEPTYPE_SUPERTYPEN = wrapper("Supertypen", "mim:GeneralisatieGegevensgroeptypen")
PACKAGE_KEUZEN = wrapper("Keuzen", childs_xslt="XSLT_ADD_TEMPLATES_KEUZEN")
# In an object type, keuzen refers to choices between attribute types elsewhere: a metadata item, not a wrapper.
OBJECTTYPE_KEUZEN = item("Keuzen tussen attribuutsoorten", "keuzeRefAttribuutsoortenEdit",
                         "keuzeRefAttribuutsoortenValidator", critical=True)


def kind(name, title, items, validator=None, has_id=True, can_move=True, anchor=None, variant=None,
         cant_delete=None, defaults=None, special=None):
    """A model element template. `items` lists the children in order by local name (core namespace unless
    prefixed), "*" marking a mandatory one; `defaults` and `special` replace an item's default text or its whole
    template for this kind only."""
    attributes = {
        "nodeType": "modelelement",
        "title": title,
        "rmtVariant": variant,
        "context": f"/*/mim:relatiemodelleringstype = '{variant}'" if variant else None,
        "validator": validator,
        "hasIdAttr": "true" if has_id else None,
        "canMove": "true" if can_move else None,
        "cantDelete": cant_delete,
        "docAnchor": anchor,
    }
    children = []
    for entry in items.split(", "):
        local = entry.rstrip("*")
        qname = local if ":" in local else "mim:" + local
        template = dict((special or {}).get(local) or ITEMS.get(qname) or WRAPPERS[qname])
        if defaults and local in defaults:
            template["default"] = defaults[local]
        template["minOccurs"] = "1" if entry.endswith("*") else "0"
        template["maxOccurs"] = template.get("maxOccurs", "1")
        children.append((qname, template))
    return name, attributes, children


# Published models with roles leading put the source cardinality and the aggregation type on the roles; without
# these two optional items opening such a model would silently drop them.
ROLE_ITEMS = ("identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
              "datumOpname*, indicatieMaterieleHistorie*, indicatieFormeleHistorie*, heeftTijdlijnGeldigheid*, "
              "heeftTijdlijnRegistratie*, kardinaliteit*, kardinaliteitBron, authentiek*, mogelijkGeenWaarde*, "
              "identificerend, aggregatietype, mim-ext:kenmerken")
SIMPLE_ROLE_ITEMS = ("identificatie*, naam*, begrip, alias, herkomst*, definitie, herkomstDefinitie*, toelichting, "
                     "datumOpname*, mim-ext:kenmerken")
RELATION_DEFAULTS = {"unidirectioneel": "true", "aggregatietype": "Geen"}

# Order matters: lookups by local name take the first match.
KINDS = [
    kind("mim:Extern", "Extern", validator="packageValidator", anchor="extern",
         items="basisURI, identificatie*, naam*, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, locatie*, mim-ext:constructies, mim-ext:kenmerken"),
    kind("mim:DataElement", "Data-element", anchor="data-element",
         items="identificatie*, naam*, begrip, alias, herkomst, definitie, herkomstDefinitie, toelichting, "
               "datumOpname*, type*, eenheid, lengte, patroon, formeelPatroon, minimumwaardeInclusief, "
               "maximumwaardeInclusief, minimumwaardeExclusief, maximumwaardeExclusief, kardinaliteit*, "
               "mim-ext:kenmerken"),
    kind("mim:Relatieklasse", "Relatieklasse", can_move=False, anchor="relatieklasse", defaults=RELATION_DEFAULTS,
         items="identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, indicatieMaterieleHistorie*, indicatieFormeleHistorie*, heeftTijdlijnGeldigheid*, "
               "heeftTijdlijnRegistratie*, kardinaliteit*, authentiek*, indicatieAfleidbaar*, mogelijkGeenWaarde*, "
               "unidirectioneel*, aggregatietype*, attribuutsoorten, gegevensgroepen, constraints, "
               "mim-ext:kenmerken"),
    kind("mim:PrimitiefDatatype", "Primitief datatype", anchor="primitief-datatype",
         special={"supertypen": DATATYPE_SUPERTYPEN},
         items="supertypen, identificatie*, naam*, alias, begrip, herkomst, definitie, herkomstDefinitie, "
               "toelichting, datumOpname*, lengte, patroon, formeelPatroon, mim-ext:kenmerken"),
    kind("mim:KeuzeAttributen", "Keuze tussen attribuutsoorten", anchor="keuze",
         items="identificatie*, naam*, begrip, alias, herkomst, definitie, herkomstDefinitie, toelichting, "
               "datumOpname*, keuzeAttributen*, mim-ext:kenmerken"),
    kind("mim:KeuzeDatatypen", "Keuze tussen datatypen", anchor="keuze",
         items="identificatie*, naam*, begrip, alias, herkomst, definitie, herkomstDefinitie, toelichting, "
               "datumOpname*, keuzeDatatypen*, mim-ext:kenmerken"),
    kind("mim:KeuzeRelatiedoelen", "Keuze tussen relatiedoelen", anchor="keuze",
         items="identificatie*, naam*, begrip, alias, herkomst, definitie, herkomstDefinitie, toelichting, "
               "datumOpname*, keuzeRelatiedoelen*, mim-ext:kenmerken"),
    kind("mim:Informatiemodel", "Informatiemodel", validator="informatieModelValidator", can_move=False,
         anchor="informatiemodel-0",
         items="basisURI, identificatie*, naam*, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, informatiemodeltype*, informatiedomein*, relatiemodelleringstype*, tekstopmaak, "
               "MIMVersie*, MIMExtensie, MIMTaal, domeinen, views, extern, mim-ext:kenmerken"),
    kind("mim:Domein", "Domein", validator="packageValidator", anchor="domein", special={"keuzen": PACKAGE_KEUZEN},
         items="basisURI, identificatie*, naam*, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, datatypen, objecttypen, gegevensgroeptypen, keuzen, mim-ext:constructies, "
               "mim-ext:kenmerken"),
    kind("mim:View", "View", validator="packageValidator", anchor="view", special={"keuzen": PACKAGE_KEUZEN},
         items="basisURI, identificatie*, naam*, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, locatie*, datatypen, objecttypen, gegevensgroeptypen, keuzen, mim-ext:constructies, "
               "mim-ext:kenmerken"),
    # A choice between attribute types keeps at least two of them.
    kind("mim:Attribuutsoort", "Attribuutsoort", anchor="attribuutsoort", defaults={"kardinaliteit": "1"},
         cant_delete="ancestor::mim:KeuzeAttributen[count(mim:keuzeAttributen/mim:Attribuutsoort) < 3]",
         items="identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, type*, eenheid, lengte, patroon, formeelPatroon, minimumwaardeInclusief, "
               "maximumwaardeInclusief, minimumwaardeExclusief, maximumwaardeExclusief, "
               "indicatieMaterieleHistorie*, indicatieFormeleHistorie*, heeftTijdlijnGeldigheid*, "
               "heeftTijdlijnRegistratie*, kardinaliteit*, authentiek*, locatie, indicatieAfleidbaar*, "
               "indicatieClassificerend*, mogelijkGeenWaarde*, identificerend, mim-ext:kenmerken"),
    kind("mim:GestructureerdDatatype", "Gestructureerd datatype", anchor="gestructureerd-datatype",
         special={"supertypen": DATATYPE_SUPERTYPEN},
         items="supertypen, identificatie*, naam*, alias, begrip, herkomst, definitie, herkomstDefinitie, "
               "toelichting, datumOpname*, patroon, formeelPatroon, dataElementen, mim-ext:kenmerken"),
    kind("mim:Relatiesoort", "Relatiesoort", anchor="relatiesoort", variant=RS_LEIDEND, defaults=RELATION_DEFAULTS,
         items="identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, indicatieMaterieleHistorie*, indicatieFormeleHistorie*, heeftTijdlijnGeldigheid*, "
               "heeftTijdlijnRegistratie*, kardinaliteit*, kardinaliteitBron*, authentiek*, indicatieAfleidbaar*, "
               "mogelijkGeenWaarde*, identificerend, unidirectioneel*, aggregatietype*, doel*, relatierollen, "
               "relatieklasse, mim-ext:kenmerken"),
    kind("mim:Bron", "Bron", can_move=False, variant=RS_LEIDEND, items=SIMPLE_ROLE_ITEMS),
    kind("mim:Doel", "Doel", can_move=False, variant=RS_LEIDEND, items=SIMPLE_ROLE_ITEMS),
    # With roles leading, the roles carry name, history and authenticity; the relation itself barely anything.
    kind("mim:Relatiesoort", "Relatiesoort", anchor="relatiesoort", variant=RR_LEIDEND,
         defaults={"unidirectioneel": "true"},
         items="identificatie*, naam, begrip, alias, herkomst, definitie, herkomstDefinitie, toelichting, "
               "datumOpname*, unidirectioneel*, aggregatietype, doel*, relatierollen*, relatieklasse, "
               "mim-ext:kenmerken"),
    kind("mim:Bron", "Bron", can_move=False, variant=RR_LEIDEND, items=ROLE_ITEMS),
    # "/*" always selects something: the target role can never be deleted.
    kind("mim:Doel", "Doel", can_move=False, variant=RR_LEIDEND, cant_delete="/*", items=ROLE_ITEMS),
    kind("mim:Gegevensgroep", "Gegevensgroep", anchor="gegevensgroep",
         items="identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, indicatieMaterieleHistorie*, indicatieFormeleHistorie*, heeftTijdlijnGeldigheid*, "
               "heeftTijdlijnRegistratie*, kardinaliteit*, authentiek*, gegevensgroeptype*, mim-ext:kenmerken"),
    kind("mim:Referentielijst", "Referentielijst", validator="referentielijstValidator", anchor="referentielijst",
         special={"supertypen": DATATYPE_SUPERTYPEN},
         items="supertypen, identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, "
               "toelichting, datumOpname*, locatie*, doelformaat, referentieElementen, mim-ext:kenmerken"),
    kind("mim:Gegevensgroeptype", "Gegevensgroeptype", validator="objecttypeGegevensgroeptypeValidator",
         anchor="gegevensgroeptype", special={"supertypen": GEGEVENSGROEPTYPE_SUPERTYPEN},
         items="identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, supertypen, attribuutsoorten, gegevensgroepen, relatiesoorten, externeKoppelingen, "
               "constraints, mim-ext:kenmerken"),
    kind("mim:ReferentieElement", "Referentie-element", anchor="referentie-element",
         items="identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, type*, eenheid, lengte, patroon, formeelPatroon, minimumwaardeInclusief, "
               "maximumwaardeInclusief, minimumwaardeExclusief, maximumwaardeExclusief, kardinaliteit*, "
               "identificerend, mim-ext:kenmerken"),
    kind("mim:Codelijst", "Codelijst", anchor="codelijst", special={"supertypen": DATATYPE_SUPERTYPEN},
         items="supertypen, identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, "
               "toelichting, datumOpname*, locatie, doelformaat, waardeItem, profielspecificatie, "
               "mim-ext:kenmerken"),
    kind("mim:Enumeratie", "Enumeratie", validator="enumeratieValidator", anchor="enumeratie",
         special={"supertypen": DATATYPE_SUPERTYPEN},
         items="supertypen, identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, "
               "toelichting, datumOpname*, waarden*, mim-ext:kenmerken"),
    kind("mim:Waarde", "Enumeratiewaarde", anchor="enumeratiewaarde",
         items="identificatie*, naam*, begrip, herkomst, definitie, herkomstDefinitie, toelichting, datumOpname*, "
               "code, mim-ext:kenmerken"),
    kind("mim:Objecttype", "Objecttype", validator="objecttypeGegevensgroeptypeValidator", anchor="objecttype",
         defaults={"indicatieAbstractObject": "false"},
         special={"supertypen": OBJECTTYPE_SUPERTYPEN, "keuzen": OBJECTTYPE_KEUZEN},
         items="identificatie*, naam*, begrip, alias, herkomst*, definitie*, herkomstDefinitie*, toelichting, "
               "datumOpname*, populatie, kwaliteit, indicatieAbstractObject*, supertypen, attribuutsoorten, "
               "gegevensgroepen, relatiesoorten, externeKoppelingen, keuzen, constraints, mim-ext:constructies, "
               "mim-ext:kenmerken"),
    kind("mim:ExterneKoppeling", "Externe Koppeling", anchor="externe-koppeling-0", defaults=RELATION_DEFAULTS,
         items="identificatie*, naam*, begrip, alias, datumOpname*, indicatieMaterieleHistorie*, "
               "indicatieFormeleHistorie*, heeftTijdlijnGeldigheid*, heeftTijdlijnRegistratie*, unidirectioneel*, "
               "aggregatietype*, kardinaliteit*, doel*, mim-ext:kenmerken"),
    kind("mim:Constraint", "Constraint", has_id=False, anchor="constraint",
         items="identificatie*, naam*, specificatieTekst, specificatieFormeel, mim-ext:kenmerken"),
    kind("mim-ext:Kenmerk", "Kenmerk", has_id=False, items="naam*, waarde"),
    kind("mim-ext:Constructie", "Constructie", special={"supertypen": OBJECTTYPE_SUPERTYPEN},
         items="mim-ext:constructietype*, naam*, begrip, alias, definitie, datumOpname, code, "
               "indicatieAbstractObject, aggregatietype, kardinaliteit, kardinaliteitBron, unidirectioneel, "
               "supertypen, mim-ext:kenmerken"),
    kind("mim:GeneralisatieDatatypen", "Generalisatie", anchor="generalisatie",
         items="identificatie*, datumOpname*, supertype*, mim-ext:kenmerken"),
    kind("mim:GeneralisatieObjecttypen", "Generalisatie", anchor="generalisatie",
         items="identificatie*, datumOpname*, mixin*, supertype*, mim-ext:kenmerken"),
    kind("mim:GeneralisatieGegevensgroeptypen", "Generalisatie", anchor="generalisatie",
         items="identificatie*, datumOpname*, mixin*, supertype*, mim-ext:kenmerken"),
]

N = "unbounded"

# Content declarations document the content models; nothing reads them. Each child is (kind, minOccurs, maxOccurs),
# None where a choice gives no occurrence.
DECLARATIONS = [
    ("mim:domeinen", "sequence", [("mim:Domein", "1", N)]),
    ("mim:views", "sequence", [("mim:View", "1", N)]),
    ("mim:extern", "sequence", [("mim:Extern", "1", N)]),
    ("mim:objecttypen", "sequence", [("mim:Objecttype", "1", N)]),
    ("mim:keuzen", "choice", [("mim:KeuzeAttributen", None, None), ("mim:KeuzeDatatypen", None, None),
                              ("mim:KeuzeRelatiedoelen", None, None)]),
    ("mim:relatierollen", "sequence", [("mim:Bron", "0", "1"), ("mim:Doel", "0", "1")]),
    ("mim:relatieklasse", "sequence", [("mim:Relatieklasse", "1", "1")]),
    ("mim:datatypen", "choice", [("mim:GestructureerdDatatype", None, None), ("mim:PrimitiefDatatype", None, None),
                                 ("mim:Enumeratie", None, None), ("mim:Codelijst", None, None),
                                 ("mim:Referentielijst", None, None)]),
    ("mim:waarden", "sequence", [("mim:Waarde", "1", N)]),
    ("mim:referentieElementen", "sequence", [("mim:ReferentieElement", "1", N)]),
    ("mim:dataElementen", "sequence", [("mim:DataElement", "1", N)]),
    ("mim:attribuutsoorten", "sequence", [("mim:Attribuutsoort", "1", N)]),
    ("mim:gegevensgroepen", "sequence", [("mim:Gegevensgroep", "1", N)]),
    ("mim:gegevensgroeptypen", "sequence", [("mim:Gegevensgroeptype", "1", N)]),
    ("mim:relatiesoorten", "sequence", [("mim:Relatiesoort", "1", N)]),
    ("mim:externeKoppelingen", "sequence", [("mim:ExterneKoppeling", "1", N)]),
    ("mim:keuzeAttributen", "sequence", [("mim:Attribuutsoort", "2", N)]),
    ("mim:keuzeDatatypen", "choice", [("mim:Datatype", None, None), ("mim-ref:DatatypeRef", None, None),
                                      ("mim-ext:ConstructieRef", None, None)]),
    ("mim:keuzeRelatiedoelen", "sequence", [("mim-ref:ObjecttypeRef", "2", N)]),
    ("mim:constraints", "sequence", [("mim:Constraint", "1", N)]),
    ("mim-ext:constructies", "sequence", [("mim-ext:Constructie", "1", N)]),
    ("mim-ext:kenmerken", "sequence", [("mim-ext:Kenmerk", "1", N)]),
]
# Only these two give their children's occurrence without the editor namespace.
UNPREFIXED_OCCURRENCE = {"mim:keuzeAttributen", "mim:keuzeRelatiedoelen"}
DECLARATION_ATTRIBUTES = ("nodeType", "title", "childs", "childsXslt", "editor", "validator", "isCritical")
ITEM_ATTRIBUTES = ("nodeType", "title", "minOccurs", "maxOccurs", "editor", "options", "validator", "isCritical",
                   "docAnchor", "childs", "childsXslt")


def qualified(qname):
    prefix, local = qname.split(":")
    return f"{{{NAMESPACES[prefix]}}}{local}"


def me(name):
    return qualified("me:" + name)


def shared_template_attributes(name):
    """The template attributes of a kind; for a kind with one template per variant, those all its templates share
    (so a declaration never looks like a variant's template)."""
    templates = [attributes for kind_name, attributes, _ in KINDS if kind_name == name]
    if not templates:
        return {}
    return {key: value for key, value in templates[0].items()
            if value is not None and all(other.get(key) == value for other in templates[1:])}


def build():
    root = ET.Element("metamodel")
    # Declared for the stylesheets that copy from this document, though no name here uses them.
    for prefix in ("xhtml", "xlink"):
        root.set(f"xmlns:{prefix}", NAMESPACES[prefix])

    for name, attributes, children in KINDS:
        template = ET.SubElement(root, qualified(name))
        for key, value in attributes.items():
            if value is not None:
                template.set(me(key), value)
        for child_name, child in children:
            element = ET.SubElement(template, qualified(child_name))
            for key in ITEM_ATTRIBUTES:
                if child.get(key) is not None:
                    element.set(me(key), child[key])
            if child.get("default"):
                element.text = child["default"]

    for name, grouping, children in DECLARATIONS:
        declaration = ET.SubElement(root, qualified(name))
        if name != "mim:keuzen":  # keuzen is a wrapper in packages but an item in object types
            source = ITEMS.get(name) or WRAPPERS[name]
            for key in DECLARATION_ATTRIBUTES:
                if source.get(key) is not None:
                    declaration.set(me(key), source[key])
        declaration.set(me("grouping"), grouping)
        for child_name, min_occurs, max_occurs in children:
            element = ET.SubElement(declaration, qualified(child_name))
            if min_occurs is not None:
                occurs = str if name in UNPREFIXED_OCCURRENCE else me
                element.set(occurs("minOccurs"), min_occurs)
                element.set(occurs("maxOccurs"), max_occurs)
            for key, value in shared_template_attributes(child_name).items():
                element.set(me(key), value)
    return root


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parents[2] / "resources" / "xml" / "metamodel_1.2.xml"
    for prefix in ("me", "mim", "mim-ext", "mim-ref"):
        ET.register_namespace(prefix, NAMESPACES[prefix])
    root = build()
    ET.indent(root, space="  ")
    text = '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(root, encoding="unicode") + "\n"
    output.write_bytes(text.encode("utf-8"))  # no byte-order mark


if __name__ == "__main__":
    main()
