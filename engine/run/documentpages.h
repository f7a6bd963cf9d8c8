#pragma once

#include <QString>

// How many pages a document has, as the engine counts them before rendering it: for what a
// front end decides ahead of a run (skipping what is up to date, a production's numbers).
// 0 when it cannot tell.
int DocumentPageCount(const QString &pdf);
