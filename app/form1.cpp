/*
 * Builds the main window: a fixed 536 by 594 pixel layout placed from twip coordinates, the job
 * list with its status column, eight numbered push buttons, three pairs of option buttons, the
 * profile, resolution and pages boxes and the progress bar, and then wires them. Reading the
 * controls together with the remembered settings gives BatchChoices, and checking those against
 * the list's documents gives the ConversionJob. As the ConversionView, the window lends
 * ConversionRun the job list, the bar, the pointer and the busy and converting states. Start
 * either checks the pages box and begins a run or stops the current one. Closing kills every child
 * process and ends the program at once.
 */
#include "form1.h"

#include "acrobatbackend.h"
#include "apptitle.h"
#include "automation.h"
#include "barwidget.h"
#include "checkedjob.h"
#include "conversionrun.h"
#include "framestyle.h"
#include "joblistmodel.h"
#include "joblistview.h"
#include "programfolder.h"
#include "qtdialogs.h"
#include "runtimeerror.h"
#include "settingsstore.h"
#include "statuscolumn.h"
#include "truthtext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The layout is kept in twips, as it was designed: 15 twips make a pixel.
QRect twips(int left, int top, int width, int height)
{
    // Each value is rounded to the nearest pixel on its own; for example twips(120, 2750, 3840,
    // 405) gives a rectangle at (8, 183) sized 256 by 27.
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

} // namespace

// A default Form1Setup has an empty program folder, so the folder comes from ProgramFolder().
Form1::Form1(std::unique_ptr<Dialogs> dialogs, QWidget *parent)
    : Form1(Form1Setup{}, std::move(dialogs), parent)
{
}

// The initialisers depend on member order: m_context needs *m_dialogs, which already holds either
// the given dialogs or QtDialogs, and it reads setup.programFolder before setup is moved into
// m_setup, which is declared after m_context.
Form1::Form1(Form1Setup setup, std::unique_ptr<Dialogs> dialogs, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this))
    , m_context(*m_dialogs, *this,
                setup.programFolder.isEmpty() ? ProgramFolder() : setup.programFolder)
    , m_run(std::make_unique<ConversionRun>(m_context))
    , m_setup(std::move(setup))
{
    // Every window gets the default automation provider, whatever the setup holds.
    m_context.automation = &DefaultAutomationProvider();
    setObjectName(QStringLiteral("Form1"));
    buildLayout(); // the caption comes with the load sequence
    // Opens centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Form1::~Form1() = default;

void Form1::buildLayout()
{
    // 8040 by 8910 twips is 536 by 594 pixels, and the user cannot resize it.
    setFixedSize(twips(0, 0, 8040, 8910).size());
    // The flags leave out a maximise button, since the size is fixed.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Without auto-fill the white Window colour of the palette would not be painted behind the
    // controls.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont font(QStringLiteral("Arial"), 9, QFont::Bold);
    setFont(font);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(11.25);
    buttonFont.setBold(true);

    m_jobs = new JobListModel(this);
    // The status column works on the model, so it is made once the model exists.
    m_statusColumn = std::make_unique<StatusColumn>(*m_jobs);
    m_listView = new JobListView(m_jobs, this);
    m_listView->setGeometry(twips(120, 120, 7800, 2535));
    // The status column shows once there is something to say, when a run starts.
    m_listView->header()->hideSection(1);

    // Button n is stored at index n - 1 so that pushButton(n) finds it; buttons are made in screen
    // order (1, 4, 5, 6, 7, 3, 8, 2), which fills all eight slots once each.
    auto button = [&](int n, const QString &caption, QWidget *container, QRect geometry) {
        auto *b = new QPushButton(caption, container);
        b->setObjectName(QStringLiteral("PushButton%1").arg(n));
        b->setFont(buttonFont);
        b->setGeometry(geometry);
        m_buttons[n - 1] = b;
        return b;
    };
    // One style object serves every frame and is parented to the window, so it is destroyed with
    // it.
    auto *frameStyle = new FrameStyle;
    frameStyle->setParent(this);
    auto frame = [&](const QString &name, const QString &caption, QWidget *container, QRect geometry) {
        auto *f = new QGroupBox(caption, container);
        f->setObjectName(name);
        f->setStyle(frameStyle);
        f->setGeometry(geometry);
        return f;
    };
    // Option n goes to index n - 1; the pairs are 1 and 2 (method), 3 and 4 (page mode), 5 and 6
    // (destination).
    auto optionButton = [&](int n, const QString &caption, QWidget *container, QRect geometry) {
        auto *o = new QRadioButton(caption, container);
        o->setObjectName(QStringLiteral("Option%1").arg(n));
        o->setGeometry(geometry);
        m_options[n - 1] = o;
        return o;
    };

    button(1, QStringLiteral("Add PDF File(s)"), this, twips(120, 2750, 3840, 405));
    button(4, QStringLiteral("Add All PDF File(s) In Folder"), this, twips(4080, 2750, 3840, 405));
    button(5, QStringLiteral("Clear List"), this, twips(120, 3260, 3840, 405));
    button(6, QStringLiteral("Load Sample/Example Files"), this, twips(4080, 3260, 3840, 405));

    m_frame1 = frame(QStringLiteral("Frame1"), QStringLiteral("Conversion Methods"), this, twips(120, 3705, 7800, 1065));
    // Ghostscript is Option2 although it sits above Option1, and it is the method selected at
    // first.
    optionButton(2, QStringLiteral("Ghostscript"), m_frame1, twips(240, 300, 1455, 285))->setChecked(true);
    optionButton(1, QStringLiteral("Adobe Acrobat Pro"), m_frame1, twips(255, 650, 1950, 285));
    button(7, QStringLiteral("?"), m_frame1, twips(6900, 240, 720, 345));
    m_dontStop = new QCheckBox(QStringLiteral("Don't stop for failures"), m_frame1);
    m_dontStop->setObjectName(QStringLiteral("Check1"));
    m_dontStop->setGeometry(twips(4080, 650, 3500, 285));
    m_dontStop->setToolTip(QStringLiteral("Show failed documents in the list and one summary at the end, "
                                          "instead of a message for each."));

    m_frame3 = frame(QStringLiteral("Frame3"), QStringLiteral("Output Options"), this, twips(120, 4820, 7800, 1065));
    optionButton(3, QStringLiteral("Convert each page in PDF to TIFF file"), m_frame3, twips(240, 300, 3600, 285))
        ->setChecked(true);
    optionButton(4, QStringLiteral("Convert all pages in PDF to one TIFF file (multipage TIFF)"), m_frame3,
                 twips(240, 650, 5295, 285));
    m_profile = new QComboBox(m_frame3);
    m_profile->setObjectName(QStringLiteral("Combo1"));
    m_profile->setGeometry(twips(4080, 250, 2100, 345));
    // Each entry carries its kind as int data, which imageProfile() casts back and
    // restoreProfile() looks up with findData.
    for (ImageProfile::Kind kind : ImageProfile::kinds())
        m_profile->addItem(ImageProfile::title(kind), int(kind));
    m_profile->setToolTip(QStringLiteral("Colour: as always. Greyscale: for OCR and text archives. Black and white: "
                                         "Group 4, for document management and printing; \"photos\" dithers them. "
                                         "Fax: Group 3, 204x196 dpi. Screen: 150 dpi."));
    m_resolution = new QSpinBox(m_frame3);
    m_resolution->setObjectName(QStringLiteral("Spin1"));
    m_resolution->setGeometry(twips(6270, 250, 1380, 345));
    m_resolution->setRange(ImageProfile::MinResolution, ImageProfile::MaxResolution);
    m_resolution->setSuffix(QStringLiteral(" dpi"));
    // The box starts at Colour's own resolution, matching the combo's first entry.
    m_resolution->setValue(ImageProfile::ownResolution(ImageProfile::Kind::Colour));
    auto *pagesLabel = new QLabel(QStringLiteral("Pages:"), m_frame3);
    pagesLabel->setObjectName(QStringLiteral("Label1"));
    pagesLabel->setGeometry(twips(5640, 650, 600, 285));
    m_pages = new QLineEdit(QStringLiteral("All"), m_frame3);
    m_pages->setObjectName(QStringLiteral("Text2"));
    m_pages->setGeometry(twips(6270, 620, 1380, 345));
    m_pages->setToolTip(QStringLiteral("The pages of each document to convert: All, or pages and ranges such as "
                                       "1-3,7,10- (10- runs to the end). Page files keep their page numbers."));
    pagesLabel->setBuddy(m_pages);

    m_frame4 = frame(QStringLiteral("Frame4"), QStringLiteral("Save Option"), this, twips(120, 5940, 7800, 1815));
    optionButton(5, QStringLiteral("Save results to this folder:"), m_frame4, twips(240, 300, 3615, 255))
        ->setChecked(true);
    // Frame5 has no caption and sits inside Frame4; selecting option 5 enables it and option 6
    // disables it, through OptionPair_Click.
    m_frame5 = frame(QStringLiteral("Frame5"), QString(), m_frame4, twips(480, 510, 6840, 810));
    m_text1 = new QLineEdit(m_frame5);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(twips(240, 300, 5670, 345));
    button(3, QStringLiteral("..."), m_frame5, twips(6000, 300, 600, 345));
    optionButton(6, QStringLiteral("Save results in folder of original file"), m_frame4, twips(240, 1410, 3615, 255));
    // Beside the folder choices, since a production is another place for the results.
    button(8, QStringLiteral("Production..."), m_frame4, twips(5640, 1350, 1980, 345));

    button(2, QStringLiteral("Start Converting"), this, twips(120, 7870, 7800, 405));
    m_bar = new BarWidget(this);
    m_bar->setGeometry(twips(120, 8390, 7800, 405));

    // What a screen reader says for the controls whose caption says little or nothing.
    m_listView->setAccessibleName(QStringLiteral("PDF files to convert"));
    m_text1->setAccessibleName(QStringLiteral("Output folder"));
    pushButton(3)->setAccessibleName(QStringLiteral("Browse for the output folder"));
    pushButton(7)->setAccessibleName(QStringLiteral("About the Adobe Acrobat Pro method"));
    m_bar->setAccessibleName(QStringLiteral("Conversion progress"));
    m_profile->setAccessibleName(QStringLiteral("Image profile"));
    m_resolution->setAccessibleName(QStringLiteral("Resolution in dots per inch"));
    m_pages->setAccessibleName(QStringLiteral("Pages to convert"));
    pushButton(8)->setAccessibleName(QStringLiteral("Make a production: numbered pages and load files"));

    // Keyboard focus follows the designed tab order; frames and the bar take no focus and are
    // left out, since Qt ignores them in a tab order.
    QList<QWidget *> order{m_listView,    m_frame1,      option(1),     option(2),     m_bar,
                           pushButton(1), pushButton(4), pushButton(2), pushButton(5), pushButton(6),
                           pushButton(7), m_dontStop,    m_frame3,      option(3),     option(4),
                           m_profile,     m_resolution,  m_pages,       m_frame4,      m_frame5,      m_text1,
                           pushButton(3), option(5),     option(6),     pushButton(8)};
    // Radio buttons are kept: updateTabStops gives them strong or click focus, never NoFocus;
    // setTabOrder then chains each remaining widget to the next.
    order.removeIf([](const QWidget *w) { return w->focusPolicy() == Qt::NoFocus; });
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(pushButton(2), &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(pushButton(7), &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(pushButton(8), &QPushButton::clicked, this, &Form1::PushButton8_Click);
    // Esc stops a run, as the button does; outside a run it does nothing.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_run->stop(); });
    // The wiring comes last because it reaches the options, the text box, the buttons and the
    // boxes, and it sets the tab stops and the production button from their initial states.
    wireFilling();
    wireChoices();
    wireList();
}

bool Form1::isOptionSelected(int option) const
{
    // Numbers outside 1 to 6 answer false here instead of reaching the bounds check of option().
    return option >= 1 && option <= 6 && m_options[option - 1]->isChecked();
}

QString Form1::outputFolderText() const
{
    return m_text1->text();
}

namespace {

// A remembered truth value; false when absent or not a truth value.
bool storedTruth(const QString &key)
{
    try {
        // An absent key reads as "False"; a stored value that is not a truth value makes
        // TextToTruth throw, which is also taken as false.
        return TextToTruth(GetSetting(key, QStringLiteral("False")));
    } catch (const RuntimeError &) {
        return false;
    }
}

} // namespace

ImageProfile Form1::imageProfile() const
{
    ImageProfile profile;
    profile.kind = ImageProfile::Kind(m_profile->currentData().toInt());
    // Only profiles that take a resolution get the spin box value; the others keep the
    // ImageProfile default.
    if (ImageProfile::takesResolution(profile.kind))
        profile.resolution = m_resolution->value();
    return profile;
}

BatchChoices Form1::choices() const
{
    BatchChoices choices;
    // Both method buttons may be clear, after setOptionSelected unchecks one, and then the method
    // is None; the destination follows the same rule.
    if (isOptionSelected(1))
        choices.method = ConversionJob::Method::Acrobat;
    else
        choices.method = isOptionSelected(2) ? ConversionJob::Method::Ghostscript : ConversionJob::Method::None;
    choices.multipage = isOptionSelected(4);
    if (isOptionSelected(5))
        choices.destination = ConversionJob::Destination::Folder;
    else
        choices.destination = isOptionSelected(6) ? ConversionJob::Destination::BesideSource : ConversionJob::Destination::None;
    choices.outputFolder = outputFolderText();
    choices.profile = imageProfile();
    // Colour is what a user who never chooses gets: a production makes black and white of it.
    choices.kindChosen = choices.resolutionChosen = choices.profile.kind != ImageProfile::Kind::Colour;
    // Remembered choices without a control of their own, read when Start is pressed.
    bool ok = false;
    // A threshold is used only when it parses as an integer, lies within the threshold limits and
    // the profile takes one; "abc" or an out-of-range number leaves the profile's default.
    const int threshold = GetSetting(QStringLiteral("Threshold")).toInt(&ok);
    if (ok && threshold >= ImageProfile::MinThreshold && threshold <= ImageProfile::MaxThreshold
        && ImageProfile::takesThreshold(choices.profile.kind))
        choices.profile.threshold = threshold;
    choices.profile.antialias = ImageProfile::takesAntialias(choices.profile.kind) && storedTruth(QStringLiteral("Antialias"));
    const int renderers = GetSetting(QStringLiteral("Renderers")).toInt(&ok);
    if (ok)
        choices.renderers = renderers;
    choices.dontStopForFailures = m_dontStop->isChecked();
    const double minutes = GetSetting(QStringLiteral("TimeLimit")).toDouble(&ok);
    if (ok)
        choices.timeLimitMinutes = minutes;
    const int digits = GetSetting(QStringLiteral("PageDigits")).toInt(&ok);
    if (ok)
        choices.pageDigits = digits;
    choices.padToPageCount = storedTruth(QStringLiteral("PadToPageCount"));
    // Acrobat saves every page its own way; the pages box is for Ghostscript.
    if (choices.method == ConversionJob::Method::Ghostscript)
        choices.pages = m_pages->text();
    // Remembered settings nobody is there to correct: one out of its limits is its default.
    return WithinLimits(choices);
}

ConversionJob Form1::job() const
{
    QStringList documents;
    // The model numbers its entries from 1 to count(), not from 0.
    for (int i = 1; i <= m_jobs->count(); ++i)
        documents.append(m_jobs->text(i));
    // When the check yields no job, a default-constructed ConversionJob is returned.
    return CheckJob(documents, choices()).job.value_or(ConversionJob());
}

JobEntries &Form1::jobList()
{
    return *m_jobs;
}

ProgressBar &Form1::progressBar()
{
    return *m_bar;
}

void Form1::setPointer(Pointer pointer)
{
    // Stored so that pointer() reports what was last set, whichever cursor shows.
    m_pointer = pointer;
    switch (pointer) {
    case Pointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case Pointer::Hand:
        setCursor(Qt::PointingHandCursor);
        break;
    case Pointer::Default:
        unsetCursor();
        break;
    }
}

void Form1::setApplicationBusy(bool busy)
{
    // Override cursors stack in QGuiApplication, so setting busy twice would need two restores;
    // the guard keeps each set matched with one restore.
    if (busy == m_appBusy)
        return;
    m_appBusy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Form1::setConverting(bool converting)
{
    m_converting = converting;
    // Every run reuses the same button for stopping, which is why PushButton2_Click first asks
    // whether a run is under way.
    pushButton(2)->setText(converting ? QStringLiteral("Stop Converting") : QStringLiteral("Start Converting"));
    if (converting)
        showStatusColumn();
    updateProductionButton();
}

void Form1::showStatusColumn()
{
    QHeaderView *header = m_listView->header();
    // Only the first showing sizes the columns; later runs keep any widths the user has set.
    if (!header->isSectionHidden(1))
        return;
    header->showSection(1);
    // The status column gets 2400 twips (160 pixels); the path column shrinks only if it would
    // overflow, never below 160. With a 500 pixel viewport, a 520 pixel path column becomes 340;
    // with a 250 pixel viewport it becomes 160.
    const int statusWidth = qRound(2400 / 15.0);
    header->resizeSection(1, statusWidth);
    const int room = m_listView->viewport()->width() - statusWidth;
    if (header->sectionSize(0) > room)
        header->resizeSection(0, std::max(room, qRound(2400 / 15.0)));
}

void Form1::PushButton2_Click()
{
    // During a run the button reads "Stop Converting".
    if (m_run->IsConverting()) {
        m_run->stop();
        return;
    }
    // Pages that cannot be read convert nothing: the user meant some pages, not every one.
    QString why;
    // Pages are checked only for Ghostscript, since choices() passes the pages box on for that
    // method alone; on failure the reason goes to the user and focus goes to the box.
    if (isOptionSelected(2) && !PageSelection::parse(m_pages->text(), &why)) {
        m_dialogs->message(QStringLiteral("Pages to convert: ") + why);
        m_pages->setFocus();
        return;
    }
    // The job is built from the controls at the moment of the click, so later changes to the
    // controls do not reach this run.
    m_run->run(job(), *m_statusColumn);
}

// Hands over to the free function of the same name with the window's dialogs.
void Form1::PushButton7_Click()
{
    ::PushButton7_Click(*m_dialogs);
}

// The event is neither accepted nor ignored, because the process ends before that matters; no
// destructor runs, including the window's own.
void Form1::closeEvent(QCloseEvent *)
{
    // Closing ends the program at once, whatever is under way (a run, a scan, a drop being
    // read, a box waiting for an answer): the script and its Ghostscript go with it, and no
    // further handler gets to write anything. Every setting was written when it was made.
    ConversionRun::KillEveryChild();
    // _Exit skips atexit handlers and the flushing of C streams, so all open streams are flushed
    // here first.
    std::fflush(nullptr);
    std::_Exit(0);
}
