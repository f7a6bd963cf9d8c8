#include "form1.h"

#include "operation.h"
#include "settingsstore.h"
#include "truthtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

// The steps of Form1.PushButton3_Click (the output folder's "..."), by the numbers its error
// reports print.
enum FolderStep : int {
    PickFolder = 100,
    CheckCancelled = 102,
    RememberFolder = 104,
    ShowWithSeparator = 106,
    ShowAsItCame = 108,
};

// The option clicks and the text change have no error report of their own: a choice that
// cannot be stored still holds in the window, it is just not remembered for the next start.
void saveChoice(const QString &key, const QString &value)
{
    try {
        SaveSetting(key, value);
    } catch (const RuntimeError &) {
    }
}

} // namespace

void Form1::wireChoices()
{
    for (int n = 1; n <= 6; ++n) {
        const int first = n % 2 ? n : n - 1;
        connect(option(n), &QRadioButton::clicked, this, [this, first] { OptionPair_Click(first); });
    }
    for (QRadioButton *button : m_options)
        connect(button, &QRadioButton::toggled, this, &Form1::updateTabStops);
    updateTabStops();
    connect(m_text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(pushButton(3), &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(m_profile, &QComboBox::currentIndexChanged, this, [this] {
        updateResolutionBox();
        saveChoice(QStringLiteral("Profile"), ImageProfile::key(imageProfile().kind));
    });
    connect(m_resolution, &QSpinBox::valueChanged, this, [this](int value) {
        if (!ImageProfile::takesResolution(imageProfile().kind))
            return; // showing a fixed profile's own
        m_chosenResolution = value;
        saveChoice(QStringLiteral("Resolution"), QString::number(value));
    });
    // Acrobat renders every page: the box is for Ghostscript only.
    connect(option(2), &QRadioButton::toggled, m_pages, &QLineEdit::setEnabled);
    m_pages->setEnabled(option(2)->isChecked());
    connect(option(1), &QRadioButton::toggled, this, &Form1::updateProductionButton);
    updateProductionButton();
    connect(m_dontStop, &QCheckBox::clicked, this,
            [](bool on) { saveChoice(QStringLiteral("DontStopForFailures"), on ? QStringLiteral("1") : QStringLiteral("0")); });
}

QGroupBox *Form1::frame(int n) const
{
    switch (n) {
    case 1:
        return m_frame1;
    case 3:
        return m_frame3;
    case 4:
        return m_frame4;
    case 5:
        return m_frame5;
    default:
        return nullptr;
    }
}

void Form1::updateTabStops()
{
    // Tab reaches a pair on its selected button, as on every desktop; the other one is reached
    // with the arrow keys or the mouse. A pair with neither selected keeps both on the way.
    for (int first : {1, 3, 5}) {
        QRadioButton *a = option(first);
        QRadioButton *b = option(first + 1);
        const bool neither = !a->isChecked() && !b->isChecked();
        a->setFocusPolicy(a->isChecked() || neither ? Qt::StrongFocus : Qt::ClickFocus);
        b->setFocusPolicy(b->isChecked() || neither ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void Form1::OptionPair_Click(int first)
{
    // Both keys from the buttons' states after the click, whichever button it was.
    saveChoice(QStringLiteral("Option%1").arg(first), TruthText(option(first)->isChecked()));
    saveChoice(QStringLiteral("Option%1").arg(first + 1), TruthText(option(first + 1)->isChecked()));
    if (first == 5)
        m_frame5->setEnabled(option(5)->isChecked());
}

void Form1::setOptionSelected(int n, bool selected)
{
    QRadioButton *button = option(n);
    if (selected) {
        button->setChecked(true);
        OptionPair_Click(n % 2 ? n : n - 1);
    } else if (button->isChecked()) {
        // An exclusive button refuses to be cleared; the pair may hold neither choice.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void Form1::Text1_Change()
{
    saveChoice(QStringLiteral("Text1"), m_text1->text());
}

void Form1::PushButton3_Click()
{
    Operation op(*m_dialogs, QStringLiteral("Plinthar2021/08/31.Form1.PushButton3_Click"));
    QString folder;
    op.step(PickFolder, [&] {
        m_lastFolderDot = GetSetting(QStringLiteral("LastFolderDot"), QString());
        folder = m_dialogs->browseForFolder(QStringLiteral("Please select folder:"), m_lastFolderDot);
    });
    bool cancelled = true;
    op.step(CheckCancelled, [&] { cancelled = folder.isEmpty(); });
    if (cancelled)
        return;
    bool endsInSeparator = false;
    op.step(RememberFolder, [&] {
        m_lastFolderDot = folder;
        SaveSetting(QStringLiteral("LastFolderDot"), folder);
        endsInSeparator = folder.endsWith(QDir::separator());
    });
    if (!endsInSeparator)
        op.step(ShowWithSeparator, [&] { m_text1->setText(folder + QDir::separator()); });
    else
        op.step(ShowAsItCame, [&] { m_text1->setText(folder); }); // a root such as / or C:\ as it came
}

void Form1::updateResolutionBox()
{
    const ImageProfile::Kind kind = imageProfile().kind;
    const bool own = ImageProfile::takesResolution(kind);
    const QSignalBlocker quiet(m_resolution);
    m_resolution->setValue(own ? m_chosenResolution : ImageProfile::ownResolution(kind));
    m_resolution->setEnabled(own);
}

void Form1::restoreProfile()
{
    bool ok = false;
    const int stored = GetSetting(QStringLiteral("Resolution")).toInt(&ok);
    if (ok && stored >= ImageProfile::MinResolution && stored <= ImageProfile::MaxResolution)
        m_chosenResolution = stored;
    const std::optional<ImageProfile::Kind> kind = ImageProfile::kindOfKey(GetSetting(QStringLiteral("Profile")));
    const QSignalBlocker quiet(m_profile);
    m_profile->setCurrentIndex(std::max(0, m_profile->findData(int(kind.value_or(ImageProfile::Kind::Colour)))));
    updateResolutionBox();
}
