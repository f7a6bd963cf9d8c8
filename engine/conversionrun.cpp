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

#include <QCoreApplication>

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
    op.step(118, [&] { m_converter = PlaceConverter(m_context.temp()); });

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
    // Entries added meanwhile lower the share: the list is counted afresh.
    op.step(130, [&] { bar.setValue(static_cast<int>(double(i) / view.jobList().count() * 100.0)); });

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
    if (!outputName.isEmpty()) {
        if (view.isOptionSelected(1))
            op.step(156, [&] { PDF_To_TIFF_Acrobat(m_context, path, outputName); });
        else if (view.isOptionSelected(2))
            op.step(160, [&] { PDF_To_TIFF_GS(m_context, path, outputName); });
    }

    if (!m_context.DocumentConverted) {
        op.step(164, [&] { m_context.dialogs.message(QStringLiteral("Could not create TIFF on ") + path); });
        return;
    }
    if (view.isOptionSelected(4))
        AssembleMultipage(m_context, op, m_converter, path, outputName);
}
