#pragma once

#include "productionsettings.h"

#include <QDialog>

class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Asks what a production is to be: its folder, its numbers, the stamp and the text. "Produce"
// closes it only when every choice can be used, else the problem is shown in it; the choices
// taken are remembered for the next time.
class ProductionDialog : public QDialog
{
    Q_OBJECT

public:
    // `pages`: what kind of image the pages will be, in words; `dialogs`: for the folder picker.
    ProductionDialog(Dialogs &dialogs, const QString &pages, QWidget *parent = nullptr);

    // The production as the fields stand (begun as a new one).
    ProductionSettings settings() const;
    // Why the fields cannot be used; empty when they can.
    QString problem() const;

    QLineEdit *folderBox() const { return m_folder; }
    QPushButton *browseButton() const { return m_browse; }
    QLineEdit *prefixBox() const { return m_prefix; }
    QLineEdit *startBox() const { return m_start; }
    QSpinBox *digitsBox() const { return m_digits; }
    QCheckBox *stampBox() const { return m_stamp; }
    QLineEdit *stampTextBox() const { return m_stampText; }
    QComboBox *cornerBox() const { return m_corner; }
    QCheckBox *textBox() const { return m_text; }
    QPushButton *produceButton() const { return m_produce; }
    QLabel *problemLabel() const { return m_problem; }

public slots:
    void produce();
    void browse();

private:
    void restore();
    void remember() const;
    // Why the fields cannot be used, and the field it is about (to put the cursor there).
    QString problemAt(QWidget *&field) const;

    Dialogs &m_dialogs;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_start = nullptr;
    QSpinBox *m_digits = nullptr;
    QCheckBox *m_stamp = nullptr;
    QLineEdit *m_stampText = nullptr;
    QComboBox *m_corner = nullptr;
    QCheckBox *m_text = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_produce = nullptr;
};
