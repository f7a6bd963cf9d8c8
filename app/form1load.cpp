/*
 * Prepares the main window on start. It applies an optional skin, loads the hand pointer if its
 * file is present and may open the home page. It then records samples, sets the title, icon and
 * list header, and restores the saved texts and options. Each step runs through one Operation
 * under its own LoadStep number, so an error report names the step. A value that one step decides
 * and a later one branches on is kept in a local outside the lambdas.
 */
#include "form1.h"

#include "apptitle.h"
#include "cursorfile.h"
#include "desktopfolder.h"
#include "fileprobe.h"
#include "joblistmodel.h"
#include "joblistview.h"
#include "operation.h"
#include "pathnames.h"
#include "samplefiles.h"
#include "settingsstore.h"
#include "truthtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>

namespace {

// The steps of Form1.Form_Load, by the numbers its error reports print. Option n is restored at
// step RestoreOption1 + 2 * (n - 1).
enum LoadStep : int {
    ApplySkinStep = 100,
    LookForHand = 102,
    LoadHand = 104,
    MaybeOpenHome = 106,
    RecordSamples = 108,
    SetTitleAndIcon = 130,
    SetListHeader = 132,
    SizeListColumn = 134,
    RestoreText1 = 136,
    RestoreOption1 = 138,
    ReadSaveToFolder = 150,
    EnableFrame5 = 152,
    DisableFrame5 = 154,
};

const QString HomePage = QStringLiteral("https://www.quorvane.example/");

// The program's icon in every size it is drawn in.
QIcon programIcon()
{
    QIcon icon;
    // Each image is registered at its own pixel size, so the icon can be drawn from the nearest
    // one.
    for (int size : {32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quorvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

void Form1::Form_Load()
{
    Operation op(*m_dialogs, QStringLiteral("Plinthar2021/08/31.Form1.Form_Load"));

    op.step(ApplySkinStep, [&] { ApplySkin(); });
    bool hasHand = false;
    op.step(LookForHand, [&] { hasHand = FileExists(JoinPath(programFolder(), QStringLiteral("HAND-M.CUR"))); });
    if (hasHand) {
        op.step(LoadHand, [&] {
            m_handCursor = LoadCursorFile(JoinPath(programFolder(), QStringLiteral("HAND-M.CUR")));
            // A file that is present but loads as no cursor fails this step rather than leaving
            // the hand unset.
            if (!m_handCursor)
                throw RuntimeError(481, QStringLiteral("Invalid picture"));
        });
    }
    op.step(MaybeOpenHome, [&] { MaybeOpenHomePage(); });
    op.step(RecordSamples, [&] {
        // Samples are recorded only while no Snapshot setting is stored.
        if (GetSetting(QStringLiteral("Snapshot"), QString()).isEmpty())
            RecordSampleFiles(programFolder());
    });
    op.step(SetTitleAndIcon, [&] {
        setWindowTitle(ProductName());
        setWindowIcon(programIcon());
        SetApplicationTitle();
    });
    op.step(SetListHeader, [&] { m_jobs->setHeader(QStringLiteral("PDF File(s)")); });
    // 7000 / 15.0 is 466.67, so the first column is made 467 pixels wide.
    op.step(SizeListColumn, [&] { m_listView->header()->resizeSection(0, qRound(7000 / 15.0)); });
    restoreProfile();
    try {
        m_dontStop->setChecked(TextToTruth(GetSetting(QStringLiteral("DontStopForFailures"), QStringLiteral("0"))));
    } catch (const RuntimeError &) {
        // Unreadable: the box stays off, as it is by default.
    }
    // The desktop is asked for first, so without one the stored text is not restored either.
    op.step(RestoreText1, [&] { m_text1->setText(GetSetting(QStringLiteral("Text1"), GetDesktopFolder())); });
    // Option 1 runs as step 138 and option 6 as step 148, two apart each, which leaves 150 for the
    // next step.
    for (int n = 1; n <= 6; ++n)
        op.step(RestoreOption1 + 2 * (n - 1), [&] { restoreOption(n); });
    bool saveToFolder = false;
    op.step(ReadSaveToFolder, [&] { saveToFolder = option(5)->isChecked(); });
    // Frame 5 follows option 5: enabled when it is checked, disabled otherwise.
    if (saveToFolder)
        op.step(EnableFrame5, [&] { m_frame5->setEnabled(true); });
    else
        op.step(DisableFrame5, [&] { m_frame5->setEnabled(false); });
}

void Form1::restoreOption(int n)
{
    // Ghostscript, one file per page and the output folder are the designed choices.
    const bool designed = n == 2 || n == 3 || n == 5;
    // Options 2, 3 and 5 default to on when nothing is stored; the others default to off.
    const QString stored =
        GetSetting(QStringLiteral("Option%1").arg(n), designed ? QStringLiteral("1") : QStringLiteral("0"));
    setOptionSelected(n, TextToTruth(stored)); // unreadable text fails here, before the button changes
}

void Form1::ApplySkin()
{
    const QString skinFile = JoinPath(JoinPath(programFolder(), QStringLiteral("x")), QStringLiteral("o.cjs"));
    if (!QFileInfo(skinFile).isFile())
        return; // the designed white look stays

    // The window, every frame and the option buttons take the button colour as background before
    // the style sheet is read, so they keep that colour even if the file cannot be opened.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    auto paint = [&](QWidget *widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        widget->setPalette(palette);
    };
    paint(this);
    for (QGroupBox *frame : findChildren<QGroupBox *>())
        paint(frame);
    for (QRadioButton *button : m_options)
        paint(button);

    QFile file(skinFile);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(RuntimeError::PermissionDenied);
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

void Form1::MaybeOpenHomePage()
{
    const double value = m_setup.random ? m_setup.random() : QRandomGenerator::global()->generateDouble();
    // A draw of 0.065 gives int(6.5) + 1 = 7, so the page opens for draws in [0.06, 0.07), one in
    // a hundred; a failed open is reported as a missing file.
    const int draw = int(value * 100) + 1;
    if (draw == 7 && !openUrl(QUrl(HomePage)))
        throw RuntimeError(RuntimeError::FileNotFound);
}

bool Form1::openUrl(const QUrl &url) const
{
    // The setup's hook is used when one is given, in place of the desktop services.
    return m_setup.openUrl ? m_setup.openUrl(url) : QDesktopServices::openUrl(url);
}
