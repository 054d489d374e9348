/*
 * Builds a modal window with one radio button per option and keeps the current choice as a code
 * and its caption. The code is the option's position in the list, so reordering the options
 * changes what the dialog returns. Save only closes the window, since choose() has already stored
 * the choice at each click.
 */
#include "gui/dialogs/BulkChoiceDialog.h"

#include "core/lang/InterfaceTexts.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

BulkChoiceDialog::BulkChoiceDialog(const char *name, const QString &title, const QList<Option> &options,
                                   const InterfaceTexts &texts, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    for (int code = 0; code < options.size(); ++code) {
        const Option &option = options.at(code);
        auto *button = new QRadioButton(option.caption, this);
        button->setObjectName(QLatin1String(option.name));
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this,
                [this, code, caption = option.caption] { choose(code, caption); });
        // setChecked() does not emit clicked(), so the preset first choice has to be stored by
        // hand.
        if (code == 0) {
            button->setChecked(true);
            choose(0, option.caption);
        }
    }
    auto *save = new QPushButton(texts.text(u"Button", u"btnSave"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    layout->addWidget(save, 0, Qt::AlignHCenter);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

void BulkChoiceDialog::choose(int code, const QString &caption)
{
    m_selectedInt = code;
    m_selectedString = caption;
}

void BulkChoiceDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget()) {
        // Centres the window on its owner's window, frame included; without a parent the position
        // is left alone.
        QRect frame = frameGeometry();
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
}
