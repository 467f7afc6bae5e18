// The Java regular-expression check as validation needs it: never a dialog, and "could not check" kept apart from
// "valid". TJavaAPI::GetRegExSyntaxError answers both with "" (after a dialog for the first), so this goes one layer
// down, to the facade wrapper, with the same guard but its own way of reporting.

#include "Validators.h"

#include "JavaAPI.h"

#include <utility>

namespace trevolo {

namespace {

TRegExSyntaxCheck& Replacement() {
    static TRegExSyntaxCheck check;
    return check;
}

TRegExCheckResult NotRun(const QString& failure) {
    return TRegExCheckResult{false, QString(), failure};
}

TRegExCheckResult JavaRegExSyntaxCheck(const QString& regex) {
    if (IsDebuggerAttached()) {
        // The Java side stays off under a debugger; its answer would be an empty text for every pattern.
        return NotRun(QStringLiteral("de Java-omgeving wordt niet gebruikt zolang er een debugger gekoppeld is"));
    }
    try {
        GetJavaAPI();
        if (JavaBridgeInstance == nullptr) {
            return NotRun(QStringLiteral("de Java-omgeving is niet beschikbaar"));
        }
        return TRegExCheckResult{true, Tnl_quorvant_regex_RegExUtils::Create()->getSyntaxError(regex), QString()};
    } catch (const ETrevoloError& e) {
        return NotRun(e.className() + QStringLiteral(": ") + e.message());
    } catch (const std::exception& e) {
        return NotRun(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return NotRun(QStringLiteral("onbekende fout"));
    }
}

} // namespace

TRegExCheckResult CheckRegExSyntax(const QString& regex) {
    if (const TRegExSyntaxCheck& check = Replacement()) {
        return check(regex);
    }
    return JavaRegExSyntaxCheck(regex);
}

TRegExSyntaxCheck SetRegExSyntaxCheck(TRegExSyntaxCheck check) {
    return std::exchange(Replacement(), std::move(check));
}

} // namespace trevolo
