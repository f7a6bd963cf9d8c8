#pragma once

#include <QString>

// Why a listed path cannot be converted: "no such file", "not a regular file", `notText` for a
// name that is not UTF-8 where names are bytes (its path could not reach it again); "" when it is
// a file the batch can take.
QString InputFileProblem(const QString &path, const QString &notText);
