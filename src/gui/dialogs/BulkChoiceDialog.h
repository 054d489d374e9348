#pragma once

#include <QDialog>
#include <QList>

class InterfaceTexts;
class QRadioButton;

// A choice among three codes for a bulk write: three radio buttons and Save. The dialog always ends with a
// choice: the first button's unless the user clicked another, however the window is closed.
class BulkChoiceDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int selectedCode READ selectedCode)
    Q_PROPERTY(QString selectedCaption READ selectedCaption)

public:
    struct Option
    {
        const char *name;
        QString caption;
    };

    int selectedCode() const { return m_selectedInt; }
    QString selectedCaption() const { return m_selectedString; }

protected:
    // `options` top to bottom; each sets its position in the list as the code.
    BulkChoiceDialog(const char *name, const QString &title, const QList<Option> &options,
                     const InterfaceTexts &texts, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void choose(int code, const QString &caption);

    int m_selectedInt = 0;
    QString m_selectedString;
};
