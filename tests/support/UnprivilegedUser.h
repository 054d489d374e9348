#pragma once

#include <QString>

// While it lives, a test that runs as root acts as the user nobody: root opens a device whatever its mode
// and ignores another program's exclusive hold, so a refused or held port shows only to an ordinary user.
// Only the effective ids change, so the destructor can take root back. A test run by an ordinary user is
// left as it is.
class UnprivilegedUser
{
public:
    UnprivilegedUser();
    ~UnprivilegedUser();
    UnprivilegedUser(const UnprivilegedUser &) = delete;
    UnprivilegedUser &operator=(const UnprivilegedUser &) = delete;

    // Whether the test runs as root and the ids could not be lowered: the test cannot show what it should.
    bool failed() const { return m_failed; }
    // Lets any user read the folder and its files and open its subfolders, so that a flow run while the ids
    // are lowered still finds its data.
    static bool letEveryoneRead(const QString &folder);

private:
    bool m_lowered = false;
    bool m_failed = false;
};
