/*
 * Runs a production from the main window. Button 8 opens ProductionDialog, and on acceptance
 * produce checks the folder, the list and the job. beginProduction then starts a ProductionBatch,
 * asking the user what to do when the folder already holds a production or its parts. The listed
 * files are sorted out through the batch, the kept rows go to the status column while the batch
 * runs, and a summary of documents, pages and failures is shown. RowsLeftOut writes the status of
 * the rows that sorting leaves out.
 */
#include "form1.h"

#include "batchitems.h"
#include "batchlistener.h"
#include "checkedjob.h"
#include "conversionrun.h"
#include "joblistmodel.h"
#include "productionbatch.h"
#include "productiondialog.h"
#include "productionprofile.h"
#include "statuscolumn.h"
#include "statustext.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>

namespace {

// What the dialog says the pages will be.
QString PagesText(const ImageProfile &chosen, const ImageProfile &profile)
{
    // A colour choice is described as black-and-white Group 4 pages at the production profile's
    // resolution; any other kind is named from the profile itself.
    if (chosen.kind == ImageProfile::Kind::Colour)
        return QStringLiteral("Pages: black and white, Group 4, %1 dpi unless another kind is chosen in the window.")
            .arg(profile.dotsPerInch());
    return QStringLiteral("Pages: %1, %2 dpi, as chosen in the window.")
        .arg(ImageProfile::title(profile.kind).toLower())
        .arg(profile.dotsPerInch());
}

QString Plural(qsizetype n, const char *one, const char *many)
{
    // Plural(1, "page", "pages") gives "1 page", and Plural(3, "page", "pages") gives "3 pages".
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// The documents a production leaves out of its run, in their rows' status.
class RowsLeftOut : public BatchListener
{
public:
    explicit RowsLeftOut(JobListModel &jobs)
        : m_jobs(jobs)
    {
    }
    void skipped(int, const QString &) override {} // a production is sorted out without skipping up to date

    void alreadyProduced(int row, const QString &) override { m_jobs.setStatus(row, StatusText::alreadyProduced()); }
    void failedBefore(int row, const QString &, const QString &reason) override
    {
        m_jobs.setStatus(row, StatusText::failed(reason));
    }

private:
    JobListModel &m_jobs;
};

} // namespace

void Form1::updateProductionButton()
{
    // The button is off while converting and while option 1 is checked.
    pushButton(8)->setEnabled(!m_converting && !option(1)->isChecked());
}

void Form1::PushButton8_Click()
{
    // A click during a run is ignored.
    if (m_run->IsConverting())
        return;
    ProductionDialog dialog(*m_dialogs, PagesText(imageProfile(), ProductionProfile(choices())), this);
    if (dialog.exec() == QDialog::Accepted)
        produce(dialog.settings());
}

std::unique_ptr<ProductionBatch> Form1::beginProduction(const ProductionSettings &settings, const ImageProfile &profile)
{
    auto production = std::make_unique<ProductionBatch>(settings);
    QString why;
    ProductionBatch::Began began = production->begin(profile, why);
    if (began == ProductionBatch::Began::HoldsProduction || began == ProductionBatch::Began::HoldsParts) {
        // The window asks; what each answer does is the batch core's.
        const QString shown = production->folder();
        const bool recorded = began == ProductionBatch::Began::HoldsProduction;
        const QString resume = QStringLiteral("Resume");
        const QString over = recorded ? QStringLiteral("Start over") : QStringLiteral("Write into it");
        QStringList choices{over, QStringLiteral("Cancel")};
        // Only a recorded production can be resumed, so Resume is offered, first, just in that
        // case; Start over and Write into it both go through startOver.
        if (recorded)
            choices.prepend(resume);
        const QString question = recorded
            ? QStringLiteral("%1 already holds a production.\n\nResume it: go on after the documents it has finished, "
                             "with their numbers.\nStart over: take it out and begin again with these choices.")
                  .arg(shown)
            : QStringLiteral("%1 already holds IMAGES, DATA or TEXT folders.\n\nWrite into it: a new production beside "
                             "what is there (files of the same name are not replaced).")
                  .arg(shown);
        // An index outside the list gives an empty string, which matches no choice and so ends as
        // Cancel.
        const QString answer = choices.value(m_dialogs->choose(question, choices));
        if (answer == resume)
            began = production->resume(why);
        else if (answer == over)
            began = production->startOver(why);
        else
            return {};
        // A failed removal gets its own message; any other result that is not Yes falls through to
        // the general message below.
        if (began == ProductionBatch::Began::NotTakenOut) {
            m_dialogs->message(QStringLiteral("The production in %1 could not be taken out: %2").arg(shown, why));
            return {};
        }
    }
    if (began == ProductionBatch::Began::Yes)
        return production;
    m_dialogs->message(QStringLiteral("The production could not begin: ") + why);
    return {};
}

void Form1::produce(const ProductionSettings &settings)
{
    if (m_run->IsConverting())
        return;
    // An empty name would be the working folder, which nobody chose.
    if (settings.folder.trimmed().isEmpty()) {
        m_dialogs->message(QStringLiteral("The production could not begin: it has no folder"));
        return;
    }
    // Nothing is made in the folder for an empty list.
    if (m_jobs->count() == 0) {
        m_dialogs->message(QStringLiteral("No files added."));
        return;
    }
    // Every page: the pages box is for plain conversions (the production points the job at itself).
    BatchChoices choices = this->choices();
    choices.production = settings;
    const CheckedJob checked = CheckJob({}, choices);
    if (!checked.job) {
        m_dialogs->message(QStringLiteral("The production could not begin: ") + checked.problem);
        return;
    }
    const std::unique_ptr<ProductionBatch> production = beginProduction(settings, checked.job->profile);
    if (!production)
        return;

    ConversionJob job = *checked.job;
    QList<BatchItem> items;
    // Rows are numbered from 1, as in the job model; SortOut returns the kept rows in that
    // numbering, hence items[row - 1].
    for (int row = 1; row <= m_jobs->count(); ++row)
        items.append({m_jobs->text(row), {}});
    showStatusColumn();
    RowsLeftOut leftOut(*m_jobs);
    const QList<int> rows = SortOut(items, job, false, production.get(), leftOut);
    for (int row : rows)
        job.documents.append(items[row - 1].path);
    // The status column follows only the kept rows during the run and is emptied after it, whether
    // or not the run was written.
    m_statusColumn->setRows(rows);
    QString why;
    const bool written = production->run(*m_run, job, *m_statusColumn, why);
    m_statusColumn->setRows({});

    const QString folder = production->folder();
    if (!written) {
        m_dialogs->message(QStringLiteral("The production in %1 is not complete: %2").arg(folder, why));
        return;
    }
    const ProductionWriter &writer = production->writer();
    qsizetype pages = 0;
    // Pages are counted as the keys of each produced document: two documents with 3 and 2 keys
    // give "2 documents, 5 pages".
    for (const ProducedDocument &document : writer.documents())
        pages += document.keys.size();
    QString summary = QStringLiteral("Production written to %1: %2, %3")
                          .arg(folder, Plural(writer.documents().size(), "document", "documents"),
                               Plural(pages, "page", "pages"));
    // The failure count and the report's path are appended only when something failed.
    if (writer.failedCount() > 0)
        summary += QStringLiteral("; %1 failed (see %2)").arg(writer.failedCount()).arg(writer.reportPath());
    m_dialogs->message(summary + u'.');
}
