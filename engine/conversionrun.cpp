#include "conversionrun.h"

#include "acrobatbackend.h"
#include "conversionview.h"
#include "dialogs.h"
#include "enginecontext.h"
#include "fileprobe.h"
#include "gsbackend.h"
#include "jobentries.h"
#include "multipage.h"
#include "operation.h"
#include "pathnames.h"
#include "progressbar.h"
#include "stagingarea.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

ConversionRun::ConversionRun(EngineContext &context)
    : m_context(context)
{
}

void ConversionRun::PushButton2_Click()
{
    if (m_isConverting)
        return;
    m_isConverting = true;
    convertAll();
    m_isConverting = false;
}

void ConversionRun::convertAll()
{
    Operation op(m_context.dialogs, QStringLiteral("Plinthar2021/08/31.Form1.PushButton2_Click"));
    ConversionView &view = m_context.view;
    op.step(102, [] {});
    op.step(104, [] { QCoreApplication::processEvents(); });

    bool empty = false;
    if (op.step(108, [&] { empty = view.jobList().count() == 0; }) && empty) {
        op.step(214, [&] { m_context.dialogs.message(QStringLiteral("No files added.")); });
        return;
    }
    bool folderMissing = false;
    op.step(110, [&] { folderMissing = !IsFolder(view.outputFolderText()) && !view.isOptionSelected(6); });
    if (folderMissing) {
        op.step(212, [&] {
            m_context.dialogs.message(QStringLiteral("Folder does not exist. Please select another folder."));
        });
        return;
    }

    op.step(112, [&] { view.setPointer(Pointer::Hourglass); });
    op.step(118, [&] {
        m_context.staging().privateFolder();
        if (const QString notice = m_context.staging().takeNotice(); !notice.isEmpty())
            m_context.dialogs.message(notice); // what was refused, once, with its path
        PlaceConverter(m_context, false);
    });

    int count = 0;
    op.step(124, [&] { count = view.jobList().count(); });
    for (int i = 1; i <= count; ++i)
        convertDocument(op, i);

    op.step(200, [&] { view.setPointer(Pointer::Default); });
    op.step(202, [&] { view.progressBar().setValue(0); });
    op.step(204, [&] { view.progressBar().setText(QStringLiteral("Progress Bar")); });
    op.step(210, [&] { m_context.dialogs.message(QStringLiteral("Done.")); });
}

void ConversionRun::convertDocument(Operation &op, int i)
{
    ConversionView &view = m_context.view;
    ProgressBar &bar = view.progressBar();
    op.step(126, [] { QCoreApplication::processEvents(); });
    op.step(128, [&] { view.setPointer(Pointer::Hourglass); });
    // Entries added meanwhile lower the share: the list is counted afresh. A list emptied
    // meanwhile leaves nothing to share: the bar shows the run as done.
    op.step(130, [&] {
        const int entries = view.jobList().count();
        bar.setValue(entries > 0 ? static_cast<int>(std::min(double(i) / entries, 1.0) * 100.0) : 100);
    });

    QString path;
    op.step(132, [&] { path = view.jobList().text(i); });
    op.step(134, [&] { bar.setText(QStringLiteral("Processing: ") + GetFileName(path)); });
    op.step(136, [] { QCoreApplication::processEvents(); });

    QString base;
    op.step(138, [&] { base = RemoveExtension(GetFileName(path)); });
    QString outputName;
    QString folder; // D, ending in a separator
    if (view.isOptionSelected(5)) {
        op.step(142, [&] { outputName = JoinPath(view.outputFolderText(), base + QStringLiteral(".tif")); });
        op.step(144, [&] { folder = WithTrailingSeparator(view.outputFolderText()); });
    } else if (view.isOptionSelected(6)) {
        op.step(148, [&] { outputName = JoinPath(GetParentFolder(path), base + QStringLiteral(".tif")); });
        op.step(150, [&] { folder = GetParentFolder(path); });
    }
    op.step(152, [&] { outputName = CollapseBackslashes(outputName); });

    // Nothing a renderer of an earlier document said may count for this one.
    m_context.DocumentConverted = false;
    m_context.pagesWritten.clear();
    m_context.failureReason.clear();
    // A Ghostscript document is staged in a folder of its own, which the joiner reads its pages
    // from and which goes when the document is done.
    const bool ghostscript = !view.isOptionSelected(1) && view.isOptionSelected(2);
    const bool multipage = view.isOptionSelected(4);
    const auto documentDone = qScopeGuard([this] {
        RemoveFolderTree(std::exchange(m_context.documentFolder, QString()));
        m_context.keepPagesStaged = false;
    });
    if (!outputName.isEmpty()) {
        if (view.isOptionSelected(1)) {
            op.step(156, [&] { PDF_To_TIFF_Acrobat(m_context, path, outputName); });
        } else if (ghostscript) {
            op.step(160, [&] {
                m_context.documentFolder = m_context.staging().newDocumentFolder();
                m_context.keepPagesStaged = multipage;
                PDF_To_TIFF_GS(m_context, path, outputName);
            });
        }
    }

    if (!m_context.DocumentConverted) {
        op.step(164, [&] {
            QString text = QStringLiteral("Could not create TIFF on ") + path;
            // A limit that stopped the renderer is named: the user can tell it from a bad file.
            if (m_context.failureReason.startsWith(QStringLiteral("stopped at")))
                text += QStringLiteral(" (") + m_context.failureReason + u')';
            m_context.dialogs.message(text);
        });
        return;
    }
    if (multipage)
        AssembleMultipage(m_context, op, path, outputName);
}
