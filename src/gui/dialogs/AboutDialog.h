#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class InterfaceTexts;
class QLabel;

// "About Velmora": the program's version and licence, the Qt it runs on and was built with, and the data
// folder in use with a link that opens it in the desktop's file manager.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    AboutDialog(const InterfaceTexts &texts, const QString &dataFolder, QWidget *parent = nullptr);

    // How a link is opened: the desktop's handler by default; tests put their own here.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    QUrl dataFolderUrl() const { return m_folderUrl; }

private:
    QUrl m_folderUrl;
    std::function<bool(const QUrl &)> m_openUrl;
};
