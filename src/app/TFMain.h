#pragma once

#include <QMainWindow>

class Interaction;
class TDM;

// The main window. For now it applies the stored language and settings and shows the program's title and
// status; the navigation bar, grid and commands are built on top of it.
class TFMain : public QMainWindow
{
    Q_OBJECT

public:
    TFMain(TDM &dm, Interaction &ui, const QString &startupCsv, QWidget *parent = nullptr);

private:
    void FormCreate();

    TDM &m_dm;
    Interaction &m_ui;
    QString m_startupCsv;
};

extern TFMain *FMain;
