/*
 * Implements the shared-library half of the object layer: the display text of a GUID, a Dutch text
 * per result code, and the per-thread error record. The record lives in a thread_local slot, so
 * each thread sees only its own. GetErrorInfo empties the slot, so a second call returns nullopt
 * until the next SetErrorInfo.
 */
#include "Com.h"

#include <QHash>

namespace trevolo {

namespace {
// Empty when a thread starts.
thread_local std::optional<TErrorInfo> threadErrorInfo;
} // namespace

QString GuidToString(const QUuid& guid) {
    return guid.toString(QUuid::WithBraces).toUpper();
}

QString SysErrorMessage(HRESULT hr) {
    // Built once, on the first call; a function-local static is initialised thread-safely.
    static const QHash<HRESULT, QString> texts = {
        {S_OK, QStringLiteral("De bewerking is voltooid")},
        {E_NOTIMPL, QStringLiteral("Niet geïmplementeerd")},
        {E_NOINTERFACE, QStringLiteral("Interface wordt niet ondersteund")},
        {E_POINTER, QStringLiteral("Ongeldige pointer")},
        {E_FAIL, QStringLiteral("Onbekende fout")},
        {E_UNEXPECTED, QStringLiteral("Onherstelbare fout")},
        {E_INVALIDARG, QStringLiteral("Een of meer argumenten zijn ongeldig")},
        {DISP_E_MEMBERNOTFOUND, QStringLiteral("Lid niet gevonden")},
        {DISP_E_TYPEMISMATCH, QStringLiteral("Type komt niet overeen")},
        {DISP_E_UNKNOWNNAME, QStringLiteral("Onbekende naam")},
        {DISP_E_BADINDEX, QStringLiteral("Ongeldige index")},
        {DISP_E_BADPARAMCOUNT, QStringLiteral("Ongeldig aantal parameters")},
        {TYPE_E_ELEMENTNOTFOUND, QStringLiteral("Element niet gevonden")},
        {CLASS_E_NOAGGREGATION, QStringLiteral("Deze klasse kan niet als deel van een aggregaat worden gemaakt")},
        {CLASS_E_CLASSNOTAVAILABLE, QStringLiteral("De klasse is niet beschikbaar")},
        {REGDB_E_CLASSNOTREG, QStringLiteral("Klasse is niet geregistreerd")},
        {CO_E_CLASSSTRING, QStringLiteral("Ongeldige klassetekenreeks")},
        {CO_E_ERRORINDLL, QStringLiteral("De bibliotheek van de klasse kan niet worden geladen")},
    };
    const auto it = texts.constFind(hr);
    if (it != texts.constEnd()) {
        return it.value();
    }
    // The quint32 cast prints a negative code without a sign, and the padding gives eight digits:
    // S_FALSE, which the table lacks, becomes "00000001".
    return QStringLiteral("Onbekende fout (0x%1)")
        .arg(QString::number(quint32(hr), 16).toUpper().rightJustified(8, u'0'));
}

void SetErrorInfo(std::optional<TErrorInfo> info) {
    threadErrorInfo = std::move(info);
}

std::optional<TErrorInfo> GetErrorInfo() {
    // Returns the old record and leaves nullopt in the slot, in one step.
    return std::exchange(threadErrorInfo, std::nullopt);
}

} // namespace trevolo
