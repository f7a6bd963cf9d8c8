/*
 * Wires the job list's clear and samples buttons and the pointer rule, and handles both buttons.
 * Each handler runs inside an Operation named for it, so a failure is reported through the shared
 * dialogs. Clearing and loading samples both work on the same job model that the list shows.
 */
#include "form1.h"

namespace {

// The one step of Form1.PushButton6_Click (the samples), by the number its error reports print.
enum SamplesStep : int {
    LoadSamples = 100,
};

} // namespace

#include "joblistmodel.h"
#include "joblistview.h"
#include "operation.h"
#include "pathnames.h"
#include "pointerrule.h"
#include "samplefiles.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>

void Form1::wireList()
{
    // The list counts as busy exactly while the window shows the hourglass.
    m_listView->setBusyTest([this] { return pointer() == Pointer::Hourglass; });
    m_listView->setDragImageFile(JoinPath(programFolder(), QStringLiteral("drag.ico")));
    connect(pushButton(5), &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(pushButton(6), &QPushButton::clicked, this, &Form1::PushButton6_Click);

    // The rule is owned by the window and reads and changes the pointer only through Form1, so
    // every change lands in applyPointer below.
    auto *rule = new PointerRule(this, [this] { return pointer(); }, [this](Pointer p) { applyPointer(p); });
    rule->addSurface(this);
    for (QGroupBox *frame : {m_frame1, m_frame3, m_frame4, m_frame5})
        rule->addSurface(frame);
    // The viewport and header take moves themselves, so they are watched beside the list widget.
    rule->addList(m_listView, {m_listView->viewport(), m_listView->header()});
    for (QPushButton *button : m_buttons)
        rule->addButton(button);
}

void Form1::applyPointer(Pointer pointer)
{
    setPointer(pointer);
    // Without HAND-M.CUR the custom pointer shows as the default arrow.
    if (pointer == Pointer::Hand) {
        if (m_handCursor)
            setCursor(*m_handCursor);
        else
            unsetCursor();
    }
}

void Form1::PushButton5_Click()
{
    Operation op(*m_dialogs, QStringLiteral("Plinthar2021/08/31.Form1.PushButton5_Click"));
    op.unnumbered([&] {
        if (pointer() == Pointer::Hourglass)
            return; // a run or a scan is working through the list
        m_jobs->clear();
    });
}

void Form1::PushButton6_Click()
{
    Operation op(*m_dialogs, QStringLiteral("Plinthar2021/08/31.Form1.PushButton6_Click"));
    op.step(LoadSamples, [&] {
        LoadSampleFiles(*m_jobs, *m_dialogs, programFolder(), [this](const QUrl &url) { return openUrl(url); });
    });
}
