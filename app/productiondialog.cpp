/*
 * Builds the production form, fills it from settings stored under keys prefixed with Production,
 * and checks the fields in a fixed order on Produce. settings reads the fields into a
 * ProductionSettings, and problemAt finds the first field that cannot be used. produce shows that
 * problem and puts the cursor in the field; only a form that passes is remembered and accepted.
 * Stored values that cannot be read fall back to the ProductionSettings defaults, and a failure to
 * store a value is ignored.
 */
#include "productiondialog.h"

#include "dialogs.h"
#include "runtimeerror.h"
#include "settingsstore.h"
#include "truthtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Remembered choices: a choice that cannot be stored still holds for this production.
void save(const QString &key, const QString &value)
{
    // A failed save is dropped, so Produce still closes with the choice taken from the fields.
    try {
        SaveSetting(QStringLiteral("Production") + key, value);
    } catch (const RuntimeError &) {
    }
}

QString stored(const QString &key, const QString &defaultValue = {})
{
    return GetSetting(QStringLiteral("Production") + key, defaultValue);
}

bool storedTruth(const QString &key, bool defaultValue)
{
    // Stored text that TextToTruth cannot read gives the default instead of failing the dialog.
    try {
        return TextToTruth(stored(key, TruthText(defaultValue)));
    } catch (const RuntimeError &) {
        return defaultValue;
    }
}

} // namespace

ProductionDialog::ProductionDialog(Dialogs &dialogs, const QString &pages, QWidget *parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("ProductionDialog"));
    setWindowTitle(QStringLiteral("Production"));
    // The window's bold font is for its few big controls; a form of many reads better plain.
    setFont(QFont());

    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("ProductionFolder"));
    m_folder->setMinimumWidth(320);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QStringLiteral("ProductionBrowse"));
    m_browse->setAccessibleName(QStringLiteral("Browse for the production folder"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(m_browse);

    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("ProductionPrefix"));
    // The prefix is capped at the length the settings allow; the first number takes 1 to MaxDigits
    // digits, and the digits box spans the same range.
    m_prefix->setMaxLength(ProductionSettings::MaxPrefixLength);
    m_start = new QLineEdit(this);
    m_start->setObjectName(QStringLiteral("ProductionStart"));
    m_start->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,%1}").arg(ProductionSettings::MaxDigits)), m_start));
    m_digits = new QSpinBox(this);
    m_digits->setObjectName(QStringLiteral("ProductionDigits"));
    m_digits->setRange(1, ProductionSettings::MaxDigits);

    m_stamp = new QCheckBox(QStringLiteral("Stamp each page with its number"), this);
    m_stamp->setObjectName(QStringLiteral("ProductionStamp"));
    m_stampText = new QLineEdit(this);
    m_stampText->setObjectName(QStringLiteral("ProductionStampText"));
    m_stampText->setPlaceholderText(QStringLiteral("such as CONFIDENTIAL"));
    m_corner = new QComboBox(this);
    m_corner->setObjectName(QStringLiteral("ProductionCorner"));
    // Each item carries its PageStamp::Corner as int data, which settings and restore read back by
    // value rather than by position.
    m_corner->addItem(QStringLiteral("Bottom right"), int(PageStamp::Corner::BottomRight));
    m_corner->addItem(QStringLiteral("Bottom left"), int(PageStamp::Corner::BottomLeft));
    m_corner->addItem(QStringLiteral("Top right"), int(PageStamp::Corner::TopRight));
    m_corner->addItem(QStringLiteral("Top left"), int(PageStamp::Corner::TopLeft));
    // The stamp text and corner are usable only while the stamp box is ticked.
    connect(m_stamp, &QCheckBox::toggled, m_stampText, &QWidget::setEnabled);
    connect(m_stamp, &QCheckBox::toggled, m_corner, &QWidget::setEnabled);

    m_text = new QCheckBox(QStringLiteral("Save each document's text"), this);
    m_text->setObjectName(QStringLiteral("ProductionText"));

    auto *pagesLabel = new QLabel(pages, this);
    pagesLabel->setObjectName(QStringLiteral("ProductionPages"));
    pagesLabel->setWordWrap(true);
    // Stays empty until Produce finds a problem.
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("ProductionProblem"));
    m_problem->setTextFormat(Qt::PlainText); // the problem may quote what was typed
    m_problem->setWordWrap(true);
    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    m_problem->setPalette(red);

    auto *form = new QFormLayout;
    auto *folderLabel = new QLabel(QStringLiteral("&Folder:"), this);
    folderLabel->setBuddy(m_folder); // a row of two controls gets no buddy of its own
    form->addRow(folderLabel, folderRow);
    form->addRow(QStringLiteral("&Prefix:"), m_prefix);
    form->addRow(QStringLiteral("First &number:"), m_start);
    form->addRow(QStringLiteral("&Digits:"), m_digits);
    form->addRow(m_stamp);
    form->addRow(QStringLiteral("Stamp &text:"), m_stampText);
    form->addRow(QStringLiteral("&Corner:"), m_corner);
    form->addRow(m_text);
    m_folder->setAccessibleName(QStringLiteral("Production folder"));
    m_prefix->setAccessibleName(QStringLiteral("Prefix of the production numbers"));
    m_start->setAccessibleName(QStringLiteral("First production number"));
    m_digits->setAccessibleName(QStringLiteral("Digits of the production numbers"));
    m_stampText->setAccessibleName(QStringLiteral("Text stamped beside the number"));
    m_corner->setAccessibleName(QStringLiteral("Corner of the stamp"));

    auto *buttons = new QDialogButtonBox(this);
    m_produce = buttons->addButton(QStringLiteral("Produce"), QDialogButtonBox::AcceptRole);
    m_produce->setObjectName(QStringLiteral("ProductionProduce"));
    m_produce->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("ProductionCancel"));
    // Produce checks before it closes; only Cancel closes at once.
    connect(m_produce, &QPushButton::clicked, this, &ProductionDialog::produce);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &ProductionDialog::browse);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pagesLabel);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);

    // Restore runs last, once every field exists.
    restore();
}

ProductionSettings ProductionDialog::settings() const
{
    ProductionSettings s;
    s.folder = m_folder->text().trimmed();
    s.numbers.prefix = m_prefix->text();
    // The validator lets the box be empty while typing, so the text may not parse.
    bool ok = false;
    s.numbers.start = m_start->text().toLongLong(&ok);
    if (!ok)
        s.numbers.start = -1; // refused by the numbers' check
    s.numbers.digits = m_digits->value();
    s.stamp = m_stamp->isChecked();
    s.stampText = m_stampText->text();
    s.corner = PageStamp::Corner(m_corner->currentData().toInt());
    s.text = m_text->isChecked();
    s.start = ProductionSettings::Start::New;
    return s;
}

QString ProductionDialog::problemAt(QWidget *&field) const
{
    const ProductionSettings s = settings();
    QString why;
    // The checks run in this order and the first that fails is reported with the field to focus;
    // field is null only when all of them pass.
    if (s.folder.isEmpty()) {
        field = m_folder;
        return QStringLiteral("choose a folder for the production");
    }
    if (why = ProductionSettings::prefixProblem(s.numbers.prefix); !why.isEmpty()) {
        field = m_prefix;
        return why;
    }
    if (s.numbers.start < 0) {
        field = m_start;
        return QStringLiteral("the first number is written in digits, such as 1");
    }
    if (why = ProductionSettings::numbersProblem(s.numbers); !why.isEmpty()) {
        field = m_start;
        return why;
    }
    // The text is drawn only with the stamp.
    if (why = s.stamp ? ProductionSettings::stampTextProblem(s.stampText) : QString(); !why.isEmpty()) {
        field = m_stampText;
        return why;
    }
    field = nullptr;
    return {};
}

QString ProductionDialog::problem() const
{
    QWidget *field = nullptr;
    return problemAt(field);
}

void ProductionDialog::produce()
{
    QWidget *field = nullptr;
    const QString why = problemAt(field);
    if (!why.isEmpty()) {
        // "choose a folder for the production" is shown as "Choose a folder for the production.".
        m_problem->setText(why.left(1).toUpper() + why.mid(1) + u'.');
        if (field)
            field->setFocus();
        return;
    }
    m_problem->clear();
    // Choices are stored only when they pass, so a refused form leaves the stored ones as they
    // were.
    remember();
    accept();
}

void ProductionDialog::browse()
{
    const QString folder = m_dialogs.browseForFolder(QStringLiteral("Please select the production folder:"), m_folder->text());
    // An empty answer, as from a cancelled picker, keeps the folder already typed.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void ProductionDialog::restore()
{
    const ProductionSettings defaults;
    m_folder->setText(stored(QStringLiteral("Folder")));
    m_prefix->setText(stored(QStringLiteral("Prefix")));
    bool ok = false;
    // A stored start that is missing, unreadable or negative shows the default first number
    // instead.
    const qint64 start = stored(QStringLiteral("Start")).toLongLong(&ok);
    m_start->setText(QString::number(ok && start >= 0 ? start : defaults.numbers.start));
    const int digits = stored(QStringLiteral("Digits")).toInt(&ok);
    // The spin box would clamp an out-of-range count to its nearest end, so a stored count outside
    // 1 to MaxDigits takes the default instead.
    m_digits->setValue(ok && digits >= 1 && digits <= ProductionSettings::MaxDigits ? digits : defaults.numbers.digits);
    m_stamp->setChecked(storedTruth(QStringLiteral("Stamp"), defaults.stamp));
    m_stampText->setText(stored(QStringLiteral("StampText")));
    const std::optional<PageStamp::Corner> corner = ProductionSettings::cornerOfKey(stored(QStringLiteral("Corner")));
    // An unknown corner key takes the default corner; if that is not in the box either, findData
    // gives -1 and index 0, Bottom right, is chosen.
    m_corner->setCurrentIndex(std::max(0, m_corner->findData(int(corner.value_or(defaults.corner)))));
    m_text->setChecked(storedTruth(QStringLiteral("Text"), defaults.text));
    // Toggled fires only on a change, so when the stamp stays unticked these fields are disabled
    // here explicitly.
    m_stampText->setEnabled(m_stamp->isChecked());
    m_corner->setEnabled(m_stamp->isChecked());
}

void ProductionDialog::remember() const
{
    const ProductionSettings s = settings();
    save(QStringLiteral("Folder"), s.folder);
    save(QStringLiteral("Prefix"), s.numbers.prefix);
    // Only produce calls remember, after problemAt has passed, so the start stored here is at
    // least 0.
    save(QStringLiteral("Start"), QString::number(s.numbers.start));
    save(QStringLiteral("Digits"), QString::number(s.numbers.digits));
    save(QStringLiteral("Stamp"), TruthText(s.stamp));
    save(QStringLiteral("StampText"), s.stampText);
    save(QStringLiteral("Corner"), ProductionSettings::cornerKey(s.corner));
    save(QStringLiteral("Text"), TruthText(s.text));
}
