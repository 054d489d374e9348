/*
 * Gives Qt the program's name and its version, taken from a build macro.
 */
#include "gui/mainwindow/ApplicationIdentity.h"

#include <QCoreApplication>

void ApplicationIdentity::apply()
{
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}
