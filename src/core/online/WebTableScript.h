#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <optional>

// Running a site's table script in the page and reading what comes back. The browser gives a script that
// throws and a script that returns null alike (no value), so the page runs the script unchanged inside a
// guard that hands back what was thrown as an object of its own. What the page returns is only ever read
// as data: nothing of it is run, opened or used as a path.
class WebTableScript
{
public:
    struct Result
    {
        // Negative when the script could not run at all (its page went away while it ran, for one).
        qint32 status = 0;
        // The script threw: what it threw, as JSON text.
        std::optional<QString> exceptionJson;
        // What the script returned: null, or an array of rows, each an array of cell texts.
        QJsonValue value;
    };

    // The text the page runs: `script`, word for word, inside the guard.
    static QString guarded(QStringView script);
    // Reads the value the guarded script gave back, converted from the browser's result.
    static Result fromPage(const QJsonValue &pageValue);
    static Result notRun(qint32 status);
    // The failure status of a script that could not run because its page's process ended.
    static constexpr qint32 abortedStatus = qint32(0x80004004);
};
