#pragma once

#include "fileidentity.h"
#include "foldertree.h" // until every user includes it itself
#include "runlock.h"

#include <QString>
#include <QStringList>

// Where one running copy of the program stages its documents: a folder of its own inside the
// user's private temporary folder, held by a lock for as long as the copy runs, so that two
// copies never see each other's pages and a later start can tell a crashed copy's folder (lock
// free) from a live one. Every document gets a fresh folder inside it, removed afterwards.
//
// Each use checks the chain again (private, ours, no link): a temporary-file cleaner may have
// removed it, or someone may have put another folder in its place.
class StagingArea
{
public:
    // Parents to try for the private folder; empty means the environment's (TemporaryParents).
    explicit StagingArea(QStringList parents = {});
    ~StagingArea();

    StagingArea(const StagingArea &) = delete;
    StagingArea &operator=(const StagingArea &) = delete;

    // The private folder, opened (or opened again) and checked. Throws RuntimeError.
    QString privateFolder();

    // A fresh, empty folder for one document, with a "tmp" folder inside for the renderer.
    // Throws RuntimeError.
    QString newDocumentFolder();

    // True while the document folder is still the one made for it, in a chain of private folders.
    bool isIntact(const QString &documentFolder) const;

    // What was refused when the private folder was chosen, once: later calls give "".
    QString takeNotice();

    // Removes the folders of copies that are no longer running (their lock is free).
    static void RemoveAbandonedRuns(const QString &privateFolder);

private:
    void openRun();
    void closeRun();

    QStringList m_parents;
    QString m_private;
    QString m_run;
    QString m_notice;
    bool m_noticeTaken = false;
    bool m_uniquePrivate = false;
    RunLock m_lock;
    FileIdentity m_runIdentity;
};
