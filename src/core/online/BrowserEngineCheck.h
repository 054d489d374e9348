#pragma once

#include <QString>
#include <optional>

class InterfaceTexts;

// Whether the embedded browser can start here. Its engine does not start, and ends the whole program, when
// it runs as root with its sandbox on, when its helper program is missing, or when the system forbids the
// user namespaces its sandbox is built on; so the web commands ask first and explain instead.
class BrowserEngineCheck
{
public:
    struct Facts
    {
        bool runningAsRoot = false;
        // QTWEBENGINE_DISABLE_SANDBOX is set, or QTWEBENGINE_CHROMIUM_FLAGS holds --no-sandbox.
        bool sandboxSwitchedOff = false;
        bool userNamespacesAllowed = true;
        // The helper program that runs the pages; empty when none was found.
        QString helperProgram;
        // Where it was looked for, to name in the message.
        QString helperSearchedAt;
    };

    // The facts of this process and system; needs a QCoreApplication.
    static Facts ofThisSystem();
    // Why the browser cannot start, in the user's language; no value when it can.
    static std::optional<QString> problem(const Facts &facts, const InterfaceTexts &texts);
};
