/*
 * Turns N-Triples text into a sorted list of lines without duplicates, so that two serialisations
 * of one graph compare equal as lists. Each line is split into subject, predicate and object at
 * its first two spaces. Every blank node is then named after a SHA-1 of its sorted signature, and
 * the triples are rewritten with those names. A malformed line, or two blank nodes with equal
 * signatures, sets problem and returns an empty list.
 */
#include "RdfGraph.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace trevolo::test {

namespace {

struct Triple {
    QString subject;
    QString predicate;
    QString object;
};

bool IsBlank(const QString& term) {
    return term.startsWith(QStringLiteral("_:"));
}

QString Anonymous(const QString& term) {
    // Every blank node looks alike inside a signature, so the signature does not depend on the
    // labels a serialiser chose.
    return IsBlank(term) ? QStringLiteral("_:?") : term;
}

} // namespace

QStringList CanonicalTriples(const QString& nTriples, QString* problem) {
    QList<Triple> triples;
    for (QString line : nTriples.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const qsizetype subjectEnd = line.indexOf(u' ');
        const qsizetype predicateEnd = line.indexOf(u' ', subjectEnd + 1);
        // Only the first two spaces split, because the object may be a literal with spaces; the
        // trailing '.' is chopped off.
        if (subjectEnd < 0 || predicateEnd < 0 || !line.endsWith(u'.')) {
            *problem = QStringLiteral("not a triple: ") + line;
            return {};
        }
        triples.append({line.left(subjectEnd), line.mid(subjectEnd + 1, predicateEnd - subjectEnd - 1),
                        line.mid(predicateEnd + 1).chopped(1).trimmed()});
    }

    // Each blank node's signature: its triples with every blank node in them left anonymous.
    QHash<QString, QStringList> signatures;
    for (const Triple& t : std::as_const(triples)) {
        if (IsBlank(t.subject)) {
            signatures[t.subject].append(QStringLiteral("out ") + t.predicate + u' ' + Anonymous(t.object));
        }
        if (IsBlank(t.object)) {
            signatures[t.object].append(QStringLiteral("in ") + Anonymous(t.subject) + u' ' + t.predicate);
        }
    }
    QHash<QString, QString> names;
    QSet<QString> used;
    for (auto it = signatures.begin(); it != signatures.end(); ++it) {
        // Sorting makes the hash independent of the order of triples in the input.
        it->sort();
        const QString name =
            QStringLiteral("_:b") +
            QString::fromLatin1(
                QCryptographicHash::hash(it->join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
        // Equal signatures would give equal names and merge two nodes, so the graph is refused.
        if (used.contains(name)) {
            *problem = QStringLiteral("two blank nodes look alike: ") + it->join(QStringLiteral("; "));
            return {};
        }
        used.insert(name);
        names.insert(it.key(), name);
    }

    QStringList lines;
    for (const Triple& t : std::as_const(triples)) {
        // The lookup defaults to the term itself, so IRIs and literals pass through unchanged.
        lines.append(names.value(t.subject, t.subject) + u' ' + t.predicate + u' ' + names.value(t.object, t.object) +
                     QStringLiteral(" ."));
    }
    std::sort(lines.begin(), lines.end());
    // Duplicate lines are dropped because a graph is a set of triples.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace trevolo::test
