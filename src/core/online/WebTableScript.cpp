#include "core/online/WebTableScript.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The key of the object the guard returns for a script that threw. The page could forge such an object, but
// all it gains is a message box with its own text and a reload of itself.
constexpr QLatin1StringView exceptionKey("velmoraScriptException");
} // namespace

QString WebTableScript::guarded(QStringView script)
{
    // The completion value of the try block is the script's own value. Whatever the page's code throws from
    // within the script lands in the catch; describing it may throw again (a page can throw anything), and
    // then an empty description stands for it.
    return QStringLiteral("try {") + script + QStringLiteral("} catch (velmoraError) { try { ({") +
           exceptionKey +
           QStringLiteral(": velmoraError instanceof Error ? { name: String(velmoraError.name), message: "
                          "String(velmoraError.message) } : { value: String(velmoraError) } }); } catch "
                          "(velmoraOther) { ({") +
           exceptionKey + QStringLiteral(": {} }); } }");
}

WebTableScript::Result WebTableScript::fromPage(const QJsonValue &pageValue)
{
    Result result;
    const QJsonObject object = pageValue.toObject();
    if (pageValue.isObject() && object.size() == 1 && object.contains(exceptionKey)) {
        const QJsonValue thrown = object.value(exceptionKey);
        result.exceptionJson =
            thrown.isObject()
                ? QString::fromUtf8(QJsonDocument(thrown.toObject()).toJson(QJsonDocument::Compact))
                : QStringLiteral("{}");
        return result;
    }
    result.value = pageValue;
    return result;
}

WebTableScript::Result WebTableScript::notRun(qint32 status)
{
    Result result;
    result.status = status;
    return result;
}
