#pragma once

// The program's name and version as Qt reports them: --help and --version, the titles of message boxes.
//
// No application display name is set. Qt's platform windows on X11 and Windows append it to every window
// title (" — Velmora"), and the main window's title is the language's wndMainCapt exactly, which already
// begins with the program's name; message boxes still show the application name, which stands in for a
// display name that was never set.
namespace ApplicationIdentity {
void apply();
} // namespace ApplicationIdentity
