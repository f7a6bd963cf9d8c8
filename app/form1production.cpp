#include "form1.h"

#include "conversionrun.h"
#include "joblistmodel.h"
#include "productiondialog.h"
#include "productionjournal.h"
#include "productionrun.h"
#include "statustext.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

namespace {

// What the dialog says the pages will be.
QString PagesText(const ImageProfile &chosen, const ImageProfile &profile)
{
    if (chosen.kind == ImageProfile::Kind::Colour)
        return QStringLiteral("Pages: black and white, Group 4, %1 dpi unless another kind is chosen in the window.")
            .arg(profile.dotsPerInch());
    return QStringLiteral("Pages: %1, %2 dpi, as chosen in the window.")
        .arg(ImageProfile::title(profile.kind).toLower())
        .arg(profile.dotsPerInch());
}

// The production parts a folder may hold; one with any of them is not taken over unasked.
bool HoldsProductionParts(const QString &folder)
{
    return !ProductionWriter::PartIn(folder).isEmpty() || QFileInfo::exists(ProductionJournal::PathIn(folder));
}

QString Plural(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

} // namespace

void Form1::updateProductionButton()
{
    pushButton(8)->setEnabled(!m_converting && !option(1)->isChecked());
}

ImageProfile Form1::productionProfile() const
{
    ImageProfile profile = job().profile;
    if (profile.kind == ImageProfile::Kind::Colour) {
        profile = ImageProfile();
        profile.kind = ImageProfile::Kind::BlackAndWhite;
        profile.resolution = 300;
    }
    return profile;
}

void Form1::PushButton8_Click()
{
    if (m_run->IsConverting())
        return;
    ProductionDialog dialog(*m_dialogs, PagesText(imageProfile(), productionProfile()), this);
    if (dialog.exec() == QDialog::Accepted)
        produce(dialog.settings());
}

std::unique_ptr<ProductionRun> Form1::beginProduction(ProductionSettings settings, const ImageProfile &profile)
{
    auto production = std::make_unique<ProductionRun>(settings, programFolder());
    QString why;
    if (production->begin(profile, why))
        return production;
    const QString folder = QDir(settings.folder).absolutePath();
    if (settings.start == ProductionSettings::Start::New && HoldsProductionParts(folder)) {
        const QString shown = QDir::toNativeSeparators(folder);
        const bool recorded = QFileInfo::exists(ProductionJournal::PathIn(folder));
        const QString resume = QStringLiteral("Resume");
        const QString over = recorded ? QStringLiteral("Start over") : QStringLiteral("Write into it");
        QStringList choices{over, QStringLiteral("Cancel")};
        if (recorded)
            choices.prepend(resume);
        const QString question = recorded
            ? QStringLiteral("%1 already holds a production.\n\nResume it: go on after the documents it has finished, "
                             "with their numbers.\nStart over: take it out and begin again with these choices.")
                  .arg(shown)
            : QStringLiteral("%1 already holds IMAGES, DATA or TEXT folders.\n\nWrite into it: a new production beside "
                             "what is there (files of the same name are not replaced).")
                  .arg(shown);
        const QString answer = choices.value(m_dialogs->choose(question, choices));
        if (answer != resume && answer != over)
            return {};
        if (answer == resume) {
            settings.start = ProductionSettings::Start::Resume;
        } else {
            // What the old production wrote goes first, so its numbers are free again.
            if (recorded && !ProductionWriter::RollBack(folder, why)) {
                m_dialogs->message(QStringLiteral("The production in %1 could not be taken out: %2").arg(shown, why));
                return {};
            }
            settings.start = ProductionSettings::Start::Force;
        }
        production = std::make_unique<ProductionRun>(settings, programFolder());
        if (production->begin(profile, why))
            return production;
    }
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
    const std::unique_ptr<ProductionRun> production = beginProduction(settings, productionProfile());
    if (!production)
        return;

    // Every page: the pages box is for plain conversions (the production's job takes none).
    ConversionJob job = this->job();
    job.documents.clear();
    QList<int> rows;
    showStatusColumn();
    for (int row = 1; row <= m_jobs->count(); ++row) {
        const QString document = m_jobs->text(row);
        if (production->isFinished(document)) {
            m_jobs->setStatus(row, StatusText::alreadyProduced());
        } else {
            job.documents.append(document);
            rows.append(row);
        }
    }
    if (!job.documents.isEmpty()) {
        m_statusColumn->setRows(rows);
        // Prepared first: the run takes the job as the production points it.
        ConversionEvents &events = production->prepare(job, *m_statusColumn);
        m_run->run(job, events);
        m_statusColumn->setRows({});
    }

    QString why;
    const bool written = production->finish(why);
    const QString folder = QDir::toNativeSeparators(QDir(settings.folder).absolutePath());
    if (!written) {
        m_dialogs->message(QStringLiteral("The production in %1 is not complete: %2").arg(folder, why));
        return;
    }
    const ProductionWriter &writer = production->writer();
    qsizetype pages = 0;
    for (const ProducedDocument &document : writer.documents())
        pages += document.keys.size();
    QString summary = QStringLiteral("Production written to %1: %2, %3")
                          .arg(folder, Plural(writer.documents().size(), "document", "documents"),
                               Plural(pages, "page", "pages"));
    if (writer.failedCount() > 0)
        summary += QStringLiteral("; %1 failed (see %2)").arg(writer.failedCount()).arg(writer.reportPath());
    m_dialogs->message(summary + u'.');
}
