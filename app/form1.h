#pragma once

#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "form1setup.h"
#include "statuscolumn.h"

#include <QCursor>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class BarWidget;
class ConversionRun;
class ProductionBatch;
struct BatchChoices;
struct ProductionSettings;
class JobListModel;
class JobListView;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The main window: the job list, the buttons that fill it, the three choices, the output folder,
// "Start Converting" and the progress bar.
class Form1 : public QWidget, public ConversionView
{
    Q_OBJECT

public:
    // Dialogs may be replaced (tests answer them); null means the real ones.
    explicit Form1(std::unique_ptr<Dialogs> dialogs = {}, QWidget *parent = nullptr);
    // What ships beside the program, the chance draw and the opening of addresses may be replaced too.
    Form1(Form1Setup setup, std::unique_ptr<Dialogs> dialogs, QWidget *parent = nullptr);
    ~Form1() override;

    // The conversion job as the controls stand: the list, the method, the page mode, where
    // results go, the profile, the renderers and whether failures stop the run.
    ConversionJob job() const;
    // The choices as the controls and the remembered settings stand, each within its limits.
    BatchChoices choices() const;
    bool isOptionSelected(int option) const;
    QString outputFolderText() const;
    ImageProfile imageProfile() const;

    // ConversionView
    JobEntries &jobList() override;
    ProgressBar &progressBar() override;
    Pointer pointer() const override { return m_pointer; }
    void setPointer(Pointer pointer) override;
    void setApplicationBusy(bool busy) override;
    void setConverting(bool converting) override;

    EngineContext &engine() { return m_context; }
    ConversionRun &run() { return *m_run; }
    Dialogs &dialogs() { return *m_dialogs; }
    JobListModel *jobListModel() const { return m_jobs; }
    JobListView *ListView1() const { return m_listView; }
    QRadioButton *option(int n) const { return m_options.at(n - 1); }
    QLineEdit *Text1() const { return m_text1; }
    QPushButton *pushButton(int n) const { return m_buttons.at(n - 1); }
    BarWidget *ProgressBar1() const { return m_bar; }
    // "Don't stop for failures": failures go to the list's status column and one summary.
    QCheckBox *dontStopBox() const { return m_dontStop; }
    // The image profile and, for the profiles that take one, the resolution.
    QComboBox *profileBox() const { return m_profile; }
    QSpinBox *resolutionBox() const { return m_resolution; }
    // The pages of each document to convert: "All", or pages and ranges such as 1-3,7,10-.
    QLineEdit *pagesBox() const { return m_pages; }

    QGroupBox *frame(int n) const;

    // Runs the list's documents as a production (every page, whatever the pages box says); a
    // folder that holds one already asks whether to resume it, start it over or leave it.
    void produce(const ProductionSettings &settings);

    // The folder that holds the program, without a trailing separator.
    QString programFolder() const { return m_context.programFolder; }

    // The load sequence (form1load.cpp): the look, the title and icon, the job list's column and
    // the user's stored choices. The program runs it once, right after creating the window and
    // before showing it; a window that is not loaded keeps its designed state.
    void Form_Load();
    void ApplySkin();
    void MaybeOpenHomePage();
    // The hand pointer loaded from HAND-M.CUR, if it was.
    const std::optional<QCursor> &handCursor() const { return m_handCursor; }

public slots:
    void PushButton2_Click();
    void PushButton7_Click();

    // Productions (form1production.cpp): "Production..." asks what it is to be, then produces it.
    void PushButton8_Click();

    // The choices and the output folder (form1choices.cpp).
    // A click on either button of a pair; first is 1, 3 or 5.
    void OptionPair_Click(int first);
    void Text1_Change();
    void PushButton3_Click();

    // The list's own edits and the samples (form1list.cpp).
    void PushButton5_Click();
    void PushButton6_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    // Connects the buttons and the drop target that fill the job list (form1filling.cpp).
    void wireFilling();
    // Connects the choices, the list's own edits and the pointer rule (form1choices.cpp, form1list.cpp).
    void wireChoices();
    void wireList();
    // Restores one option button from the store during the load sequence.
    void restoreOption(int n);
    // Lets Tab stop on the selected button of each pair only.
    void updateTabStops();
    // Sets a button as the program does: selecting runs the pair's click handling.
    void setOptionSelected(int n, bool selected);
    // Shows the pointer the rule chose; the hand is the image from HAND-M.CUR when there is one.
    void applyPointer(Pointer pointer);
    bool openUrl(const QUrl &url) const;
    // Shows the profile's resolution, which the user may change only where the profile takes one.
    void updateResolutionBox();
    // Restores the profile and resolution from the store; anything unreadable leaves the default.
    void restoreProfile();
    // Shows the status column beside the paths, leaving the paths what room is left.
    void showStatusColumn();
    // Productions are Ghostscript's, one at a time.
    void updateProductionButton();
    // The production begun in its folder, asking about one found there; null when it did not begin.
    std::unique_ptr<ProductionBatch> beginProduction(const ProductionSettings &settings, const ImageProfile &profile);

    std::unique_ptr<Dialogs> m_dialogs;
    JobListModel *m_jobs = nullptr;
    JobListView *m_listView = nullptr;
    std::array<QPushButton *, 8> m_buttons{};
    std::array<QRadioButton *, 6> m_options{};
    QGroupBox *m_frame1 = nullptr;
    QGroupBox *m_frame3 = nullptr;
    QGroupBox *m_frame4 = nullptr;
    QGroupBox *m_frame5 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QCheckBox *m_dontStop = nullptr;
    QComboBox *m_profile = nullptr;
    QSpinBox *m_resolution = nullptr;
    QLineEdit *m_pages = nullptr;
    int m_chosenResolution = 300; // the user's, kept while a profile of fixed resolution is chosen
    BarWidget *m_bar = nullptr;
    Pointer m_pointer = Pointer::Default;
    bool m_appBusy = false;
    bool m_converting = false;
    EngineContext m_context;
    std::unique_ptr<ConversionRun> m_run;
    std::unique_ptr<StatusColumn> m_statusColumn;
    Form1Setup m_setup;
    std::optional<QCursor> m_handCursor;
    // The folder last chosen with the browse button, kept for the length of one press.
    QString m_lastFolderDot;
};
