#pragma once

#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"

#include <QWidget>

#include <array>
#include <memory>

class BarWidget;
class ConversionRun;
class JobListModel;
class JobListView;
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
    ~Form1() override;

    // ConversionView
    bool isOptionSelected(int option) const override;
    QString outputFolderText() const override;
    JobEntries &jobList() override;
    ProgressBar &progressBar() override;
    Pointer pointer() const override { return m_pointer; }
    void setPointer(Pointer pointer) override;
    void setApplicationBusy(bool busy) override;

    EngineContext &engine() { return m_context; }
    ConversionRun &run() { return *m_run; }
    Dialogs &dialogs() { return *m_dialogs; }
    JobListModel *jobListModel() const { return m_jobs; }
    JobListView *ListView1() const { return m_listView; }
    QRadioButton *option(int n) const { return m_options.at(n - 1); }
    QLineEdit *Text1() const { return m_text1; }
    QPushButton *pushButton(int n) const { return m_buttons.at(n - 1); }
    BarWidget *ProgressBar1() const { return m_bar; }

    // The folder that holds the program, without a trailing separator.
    static QString programFolder();

public slots:
    void PushButton2_Click();
    void PushButton7_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    // Connects the buttons and the drop target that fill the job list (form1filling.cpp).
    void wireFilling();

    std::unique_ptr<Dialogs> m_dialogs;
    JobListModel *m_jobs = nullptr;
    JobListView *m_listView = nullptr;
    std::array<QPushButton *, 7> m_buttons{};
    std::array<QRadioButton *, 6> m_options{};
    QGroupBox *m_frame1 = nullptr;
    QGroupBox *m_frame3 = nullptr;
    QGroupBox *m_frame4 = nullptr;
    QGroupBox *m_frame5 = nullptr;
    QLineEdit *m_text1 = nullptr;
    BarWidget *m_bar = nullptr;
    Pointer m_pointer = Pointer::Default;
    bool m_appBusy = false;
    EngineContext m_context;
    std::unique_ptr<ConversionRun> m_run;
};
